#include "live/gifts/PresentView.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Font.h"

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
    giftImageView_->setFrame(QRectF(w - 50, h - 50, 50, 50));
    const double a = h;
    nameLabel_->setFrame(QRectF(a + 5, 5, 3 * a, 10));
    giftLabel_->setFrame(QRectF(a + 5, a - 15, 3 * a, 10));
    bgImageView_->setFrame(bounds());
    bgImageView_->setCornerRadius(h / 2);
    bgImageView_->setClipsToBounds(true);
    placeCounter();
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
