/*
 * Builds the summary shown when a broadcast ends. setupView runs once from viewDidLoad and lays
 * out the title, the two figures read from peoplesCount_ and coinsCount_, a divider, a hidden
 * share row and the return button, keeping the figure labels for the getters. The share buttons
 * and the return button are made on first use by their getters and kept in QPointers, so a second
 * call returns the same button. A share tap only changes which target is selected. The return
 * button goes through shareThird to backToHome. Page views are reported between viewWillAppear and
 * viewWillDisappear.
 */
#include "live/golive/KTEndAnchorController.h"

#include "live/golive/KTShareButtons.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"

namespace {

// Both beginPageView and endPageView use this name, so the two calls refer to the same page.
const char* const kPageName = "KTEndAnchorController";

QColor teal() { return KTShareButtons::teal(); }

// Every text label on the summary is bold, centred horizontally and on a clear background; only
// the text, frame, colour and point size vary.
kit::Label* makeLabel(const QString& text, const QRectF& frame, const QColor& color, double size)
{
    auto* label = new kit::Label(text);
    label->setFrame(frame);
    label->setFont(kit::Font::bold(size));
    label->setTextColor(color);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setBackgroundColor(kit::Color::clear());
    return label;
}

} // namespace

KTEndAnchorController::KTEndAnchorController(QObject* parent)
    : kit::ViewController(parent)
{
}

void KTEndAnchorController::viewDidLoad() { setupView(); }

void KTEndAnchorController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTEndAnchorController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTEndAnchorController::setupView()
{
    // Layout uses the main screen's size in points, not the view's bounds. For example, on a
    // 375-wide screen each figure column is 375/2 - 60 = 127.5 wide.
    const double W = kit::Screen::mainSize().width(), H = kit::Screen::mainSize().height();
    kit::View* v = view();
    v->setBackgroundColor(QColor(1, 1, 11));

    auto* title = makeLabel(QStringLiteral("直播已结束"), QRectF(30, 40, W - 60, 45), teal(), 30);
    v->addSubview(title);
    // The figures start 80 below the title's bottom edge (40 top + 45 high), so at y 165.
    const double figuresTop = 40 + 45 + 80;

    // Figures from outside are shown as plain text.
    auto* people = makeLabel(peoplesCount_, QRectF(30, figuresTop, W / 2 - 60, 30), teal(), 18);
    v->addSubview(people);
    peoplesLabel_ = people;
    v->addSubview(makeLabel(QStringLiteral("看过人数"), QRectF(30, figuresTop + 30, W / 2 - 60, 30), Qt::white, 18));

    // The diamonds column mirrors the people column. It starts 30 past the centre, so both columns
    // sit the same distance from the divider.
    auto* coins = makeLabel(coinsCount_, QRectF(W / 2 + 30, figuresTop, W / 2 - 60, 30), QColor(239, 142, 42), 18);
    v->addSubview(coins);
    coinsLabel_ = coins;
    v->addSubview(makeLabel(QStringLiteral("收获钻石"), QRectF(W / 2 + 30, figuresTop + 30, W / 2 - 60, 30), Qt::white, 18));

    // A 1-point divider centred on the screen's middle, 60 high so it spans both rows of each
    // column.
    auto* divider = new kit::View(QRectF(W / 2 - 0.5, figuresTop, 1, 60));
    divider->setBackgroundColor(Qt::white);
    v->addSubview(divider);

    // The share area: in place, hidden.
    const double lineTop = 3 * H / 5;
    // The line is hidden but still placed at three fifths of the screen height. It anchors the
    // centring of "分享到" and the position of the share buttons and the return button below it.
    auto* line = new kit::Label;
    line->setFrame(QRectF(30, lineTop, W - 60, 1));
    line->setBackgroundColor(kit::Color::lightGray());
    line->setViewHidden(true);
    v->addSubview(line);

    // The label straddles the line (15.5 above it, 30 high) and is painted in the background
    // colour. setCenter then moves it sideways to the line's centre while keeping its own vertical
    // centre.
    auto* share = makeLabel(QStringLiteral("分享到"), QRectF(0, lineTop - 15.5, 100, 30), Qt::white, 16);
    share->setBackgroundColor(QColor(1, 1, 11));
    share->setCenter(QPointF(line->frame().center().x(), share->frame().center().y()));
    share->setViewHidden(true);
    v->addSubview(share);
    shareLabel_ = share;

    // With gaps of (W-220)/4, a 375-wide screen gives 38.75, so the 20-wide buttons start at x =
    // 30, 88.75, 147.5, 206.25 and 265.
    const double gap = (W - 220) / 4;
    double x = 30;
    // Each getter creates its button on first use and adds it to the view; the loop only frames
    // and hides them.
    for (kit::Button* b : {weiBoBtn(), weixinBtn(), friendBtn(), qqBtn(), qzoneBtn()}) {
        b->setFrame(QRectF(x, lineTop + 1 + 40, 20, 20));
        b->setViewHidden(true);
        x += 20 + gap;
    }

    // Placed 100 below the line's bottom edge (lineTop + 1), full line width and 40 high.
    kit::Button* back = startLiveBtn();
    back->setFrame(QRectF(30, lineTop + 101, W - 60, 40));
}

// Returns the button already in slot, or makes one through KTShareButtons with its tap routed to
// typeClick and stores it. Because slot is a QPointer, a button that was destroyed is made again
// on the next call.
kit::Button* KTEndAnchorController::shareButton(QPointer<kit::Button>& slot, int tag, const QString& name)
{
    if (slot)
        return slot;
    kit::Button* b = KTShareButtons::shareButton(view(), tag, name, this, [this](kit::Button* c) { typeClick(c); });
    slot = b;
    return b;
}

kit::Button* KTEndAnchorController::weiBoBtn() { return shareButton(weiBoBtn_, 100, QStringLiteral("weibo")); }
kit::Button* KTEndAnchorController::weixinBtn() { return shareButton(weixinBtn_, 101, QStringLiteral("weixin")); }
kit::Button* KTEndAnchorController::friendBtn() { return shareButton(friendBtn_, 102, QStringLiteral("weixinFriend")); }
kit::Button* KTEndAnchorController::qqBtn() { return shareButton(qqBtn_, 103, QStringLiteral("qq")); }
kit::Button* KTEndAnchorController::qzoneBtn() { return shareButton(qzoneBtn_, 104, QStringLiteral("qzone")); }

// Made once and added to the view; setupView gives it its frame. A tap goes to backClick.
kit::Button* KTEndAnchorController::startLiveBtn()
{
    if (startLiveBtn_)
        return startLiveBtn_;
    kit::Button* b = KTShareButtons::outlinedButton(QStringLiteral("返回首页"), this,
                                                    [this](kit::Button* c) { backClick(c); });
    view()->addSubview(b);
    startLiveBtn_ = b;
    return b;
}

// At most one target is selected at a time. A tap toggles the tapped button and clears any other
// selected one. The tapped button is remembered only if it ended up selected, so tapping the
// selected target clears the choice.
void KTEndAnchorController::typeClick(kit::Button* button)
{
    if (!button)
        return;
    button->setSelected(!button->isSelected());
    if (seleceButton_ && seleceButton_ != button)
        seleceButton_->setSelected(false);
    seleceButton_ = button->isSelected() ? button : nullptr;
}

void KTEndAnchorController::backClick(kit::Button*) { shareThird(); }

void KTEndAnchorController::shareThird()
{
    // Whichever target is chosen, nothing is shared.
    backToHome();
}

// Walks up the presentation chain: anchor presented this summary, prelive presented anchor, and
// opener presented prelive. The covered screens are made transparent first, then the highest one
// found is asked to dismiss what it presented, without animation. With a shorter chain, the
// highest existing one is used.
void KTEndAnchorController::backToHome()
{
    kit::ViewController* anchor = presentingViewController();
    kit::ViewController* prelive = anchor ? anchor->presentingViewController() : nullptr;
    kit::ViewController* opener = prelive ? prelive->presentingViewController() : nullptr;
    // Views that are not loaded are skipped.
    if (anchor && anchor->isViewLoaded())
        anchor->view()->setAlpha(0);
    if (prelive && prelive->isViewLoaded())
        prelive->view()->setAlpha(0);
    if (opener)
        opener->dismissViewController(false);
    else if (prelive)
        prelive->dismissViewController(false);
    else if (anchor)
        anchor->dismissViewController(false);
}
