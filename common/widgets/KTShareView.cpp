/*
 * A share panel. The constructor lays down a grey pane and a close icon; fallIcon drops one button
 * per available share target into a three-column grid; closing sends the buttons back up and
 * removes the panel. Pressing a target also closes the panel and, after a delay, shares through
 * kit::ShareClient in the context of the enclosing screen or the key window.
 */
#include "common/widgets/KTShareView.h"

#include "common/widgets/KTShareButton.h"
#include "platform/core/time/MainQueue.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/view/Window.h"

#include <QDebug>

namespace {

struct Slot {
    const char* title;
    enum Need { Always, WeChat, Never, QQ } need;
};
// A slot's index gives its button's tag (100 + index) and picture ("00<index + 1>.png"); the Never
// slot is never shown.
const Slot kSlots[] = {
    {"新浪微博", Slot::Always}, {"微信好友", Slot::WeChat}, {"发朋友圈", Slot::WeChat},
    {"支付分享", Slot::Never},  {"QQ分享", Slot::QQ},       {"空间分享", Slot::QQ},
};

} // namespace

KTShareView::KTShareView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    setUserInteractionEnabled(true);
    setBackgroundColor(QColor(0, 0, 0, 0));
    // A frosted pane that hides whatever lies below: the menu's text must not
    // show through between the share targets.
    auto* eff = new kit::View(bounds());
    eff->setBackgroundColor(QColor(245, 245, 245));
    addSubview(eff);
    effView_ = eff;
    const double w = kit::Screen::mainSize().width();
    auto* close = new kit::ImageView(kit::Image::named(QStringLiteral("x")));
    close->setObjectName(QStringLiteral("close"));
    close->setFrame(QRectF(w - 40, 40, 20, 20));
    close->setUserInteractionEnabled(true);
    // A tap on the close icon runs the same closing path as choosing a target.
    new kit::TapRecognizer(close, [this](const QPointF&) { buttonClick(); });
    addSubview(close);
    close_ = close;
}

QList<KTShareButton*> KTShareView::buttons() const
{
    QList<KTShareButton*> out;
    for (kit::View* v : subviews()) {
        if (auto* b = qobject_cast<KTShareButton*>(v))
            out << b;
    }
    return out;
}

void KTShareView::fallIcon()
{
    const QSizeF screen = kit::Screen::mainSize();
    // Three columns of width u and four 40-point gaps fill the screen width, and v centres two
    // rows with a 40-point gap between them: on a 375 × 667 screen, u ≈ 71.7 and v ≈ 241.8.
    const double u = (screen.width() - 160) / 3;
    const double v = (screen.height() - (2 * u + 40)) / 2;
    int k = 0;
    for (int i = 0; i < 6; ++i) {
        const Slot& slot = kSlots[i];
        const bool shown = slot.need == Slot::Always || (slot.need == Slot::WeChat && isHaveWChat_)
            || (slot.need == Slot::QQ && isHaveQQ_);
        if (!shown)
            continue;
        // k counts only the shown slots, so hidden targets leave no hole in the grid.
        const int column = k % 3;
        const int row = k / 3;
        const double x = 40 + column * (u + 40);
        const double y = v + row * (u + 40);
        // Each button starts as far above the top as its final y lies below it. It then falls into
        // place after a delay that grows by one step per button.
        auto* b = new KTShareButton(QRectF(x, -y, u, u));
        b->setName(QString::fromUtf8(slot.title));
        b->setTag(100 + i);
        b->setBackgroundImage(kit::Image::named(QStringLiteral("00%1.png").arg(i + 1)));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control* c) {
            btnClickWithButton(static_cast<kit::Button*>(c));
        });
        addSubview(b);
        kit::Animation::animate(kFallDuration, (k + 1) * kStepDelay, kit::Animation::Curve::EaseInOut,
                                [b, x, y, u] { b->setFrame(QRectF(x, y, u, u)); }, {}, this);
        ++k;
    }
}

void KTShareView::buttonClick()
{
    if (leaving_)
        return;
    leaving_ = true;
    const double u = (kit::Screen::mainSize().width() - 160) / 3;
    int n = 0;
    for (KTShareButton* b : buttons()) {
        ++n;
        const double x = b->frame().x();
        kit::Animation::animate(
            kFallDuration, n * kStepDelay, kit::Animation::Curve::EaseInOut,
            [b, x, u] { b->setFrame(QRectF(x, -200, u, u)); },
            [this](bool) {
                // Only the first completion to run finds a superview and removes the panel; the
                // later ones find it already removed and do nothing, so deleteLater runs once.
                if (superview()) {
                    removeFromSuperview();
                    deleteLater();
                }
            },
            this);
    }
    // With no buttons there is no animation to finish, so the panel leaves at once.
    if (n == 0) {
        removeFromSuperview();
        deleteLater();
    }
}

void KTShareView::btnClickWithButton(kit::Button* button)
{
    // The tag is read first; tag 103 and unknown tags close the panel without sharing.
    const int tag = button->tag();
    buttonClick();
    // The share outlives the panel: it is bound to the screen it is shown from.
    QObject* context = viewController();
    if (!context)
        context = kit::Window::keyWindow();
    using P = kit::ShareClient::Platform;
    std::optional<P> platform;
    switch (tag) {
    case 100: platform = P::Weibo; break;
    case 101: platform = P::WeChat; break;
    case 102: platform = P::WeChatMoments; break;
    case 104: platform = P::QQ; break;
    case 105: platform = P::Qzone; break;
    default: break;
    }
    if (!platform || !context)
        return;
    const P target = *platform;
    kit::MainQueue::after(kShareDelay, context, [target] {
        kit::ShareClient::share(target, QString::fromUtf8(kShareText), QString::fromLatin1(kShareImage),
                                [target](const kit::ShareClient::Result& result) {
                                    if (target == P::QQ && result.ok)
                                        qDebug() << "分享成功！";
                                });
    });
}

// The search starts at the superview, so the panel's own controller is not considered; returns
// nullptr when no ancestor has one.
kit::ViewController* KTShareView::viewController() const
{
    for (kit::View* v = superview(); v; v = v->superview()) {
        if (v->viewController())
            return v->viewController();
    }
    return nullptr;
}
