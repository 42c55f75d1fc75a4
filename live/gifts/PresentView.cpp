#include "live/gifts/PresentView.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Screen.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

PresentView::PresentView(QWidget* parent) : kit::View(parent)
{
    bgImageView_ = new kit::ImageView;
    bgImageView_->setBackgroundColor(QColor(0, 0, 0, int(0.3 * 255 + 0.5)));
    headImageView_ = new kit::ImageView;
    giftImageView_ = new kit::ImageView;
    nameLabel_ = new kit::Label;
    nameLabel_->setTextColor(Qt::white);
    nameLabel_->setFont(kit::Font::system(13));
    giftLabel_ = new kit::Label;
    giftLabel_->setTextColor(Qt::yellow);
    giftLabel_->setFont(kit::Font::system(13));
    skLabel_ = new ShakeLabel;
    skLabel_->setFont(kit::Font::system(16));
    skLabel_->setBorderColor(Qt::yellow);
    skLabel_->setTextColor(Qt::green);
    skLabel_->setTextAlignment(Qt::AlignHCenter);
    addSubview(bgImageView_);
    addSubview(headImageView_);
    addSubview(giftImageView_);
    addSubview(nameLabel_);
    addSubview(giftLabel_);
    addSubview(skLabel_);
    originFrame_ = frame();
    connect(this, &kit::View::frameChanged, this, [this] { placeCounter(); });
}

PresentView::~PresentView()
{
    // The counter may stand in the superview: it goes with the banner.
    if (skLabel_ && skLabel_->parent() != this)
        delete skLabel_.data();
}

void PresentView::layoutSubviews()
{
    const double w = frame().width(), h = frame().height();
    headImageView_->setFrame(QRectF(0, 0, h, h));
    headImageView_->setBorderWidth(1);
    headImageView_->setBorderColor(Qt::cyan);
    headImageView_->setCornerRadius(h / 2);
    headImageView_->setClipsToBounds(true);
    giftImageView_->setFrame(QRectF(w - kPictureSize, h - kPictureSize, kPictureSize, kPictureSize));
    placeTexts();
    bgImageView_->setFrame(bounds());
    bgImageView_->setCornerRadius(h / 2);
    bgImageView_->setClipsToBounds(true);
    placeCounter();
}

void PresentView::fitWidth()
{
    // Half the screen, the lane's width, holds a nickname and a gift text of
    // about six characters before the picture; a longer one widens the
    // banner, up to the screen less the counter's room at its right, and
    // past that is cut short.
    if (laneWidth_ <= 0)
        laneWidth_ = frame().width();
    const double h = frame().height();
    const double text = std::max(kit::Label::measure(nameLabel_->text(), nameLabel_->font()).width(),
                                 kit::Label::measure(giftLabel_->text(), giftLabel_->font()).width());
    const double needed = h + 5 + text + kTextToPicture + kPictureSize;
    const double most = kit::Screen::mainSize().width() - kCounterRoom;
    QRectF f = frame();
    f.setWidth(std::max(laneWidth_, std::min(needed, most)));
    setFrame(f);
}

void PresentView::placeTexts()
{
    // The nickname over "送了<gift>", right of the avatar: each line as high
    // as its font's ascent and descent, the two centred in the banner, and
    // ending before the gift picture (a longer text is cut short with "…").
    const double h = frame().height();
    const double left = h + 5;
    const double right = giftImageView_->frame().x() - kTextToPicture;
    const double width = std::max(0.0, right - left);
    const double nameHeight = std::ceil(QFontMetricsF(nameLabel_->font()).height());
    const double giftHeight = std::ceil(QFontMetricsF(giftLabel_->font()).height());
    const double top = std::max(0.0, (h - nameHeight - giftHeight) / 2);
    nameLabel_->setFrame(QRectF(left, top, width, nameHeight));
    giftLabel_->setFrame(QRectF(left, top + nameHeight, width, giftHeight));
}

void PresentView::placeCounter()
{
    if (!skLabel_)
        return;
    kit::View* parent = superview();
    if (parent) {
        // Right of the banner and above it, in the superview.
        if (skLabel_->parentWidget() != parent) {
            parent->addSubview(skLabel_);
        }
        skLabel_->setFrame(QRectF(frame().right() + 5, frame().y() - 20, 50, 30));
        parent->bringSubviewToFront(skLabel_);
    } else {
        skLabel_->setFrame(QRectF(frame().right() + 5, -20, 50, 30));
    }
}

void PresentView::removeCounter()
{
    if (skLabel_ && skLabel_->parentWidget() != this) {
        skLabel_->removeFromSuperview();
        addSubview(skLabel_);
    }
}

void PresentView::showIn(kit::View* parent)
{
    if (!parent)
        return;
    parent->addSubview(this);
    parent->bringSubviewToFront(this);
    placeCounter();
}

void PresentView::setModel(const GiftModel::Ptr& model)
{
    model_ = model;
    if (!model)
        return;
    headImageView_->setImage(model->headImage);
    giftImageView_->setImage(model->giftImage);
    nameLabel_->setText(model->name);
    giftLabel_->setText(QStringLiteral("送了") + model->giftName);
    fitWidth();
    if (model->giftCount > 1)
        animCount_ = model->giftCount - 1;
}

void PresentView::animateWithCompleteBlock(CompleteBlock block)
{
    QRectF f = frame();
    f.moveLeft(0);
    kit::Animation::animate(0, [this, f] { setFrame(f); }, [this](bool) { shakeNumberLabel(); }, this);
    completeBlock_ = std::move(block);
}

void PresentView::shakeNumberLabel()
{
    animCount_ += 1;
    if (hideTimer_) {
        hideTimer_->invalidate();
        hideTimer_->deleteLater();
    }
    // In every run-loop mode: the banner leaves 2 s after its last combo
    // even while a list on the screen is dragged or still moving.
    hideTimer_ = kit::Timer::singleShot(kHideDelay, this, [this] {
        hideTimer_ = nullptr;
        hidePresendView();
    }, kit::RunLoopMode::Common);
    skLabel_->setText(QStringLiteral("X %1").arg(animCount_));
    skLabel_->startAnimWithDuration(0.3);
}

void PresentView::hidePresendView()
{
    const QRectF f = frame();
    kit::Animation::animate(
        0, 0, kit::Animation::Curve::EaseOut,
        [this, f] {
            setFrame(QRectF(0, f.y() - 20, f.width(), f.height()));
            setAlpha(0);
        },
        [this](bool finished) {
            // The block may end the banner's work and let it go.
            const QPointer<PresentView> stays(this);
            if (completeBlock_)
                completeBlock_(finished, animCount_);
            if (!stays)
                return;
            reset();
            removeCounter();
            removeFromSuperview();
        },
        this);
}

void PresentView::reset()
{
    setFrame(originFrame_);
    setAlpha(1);
    animCount_ = 0;
    skLabel_->setText(QString());
}
