/*
 * Builds the store's confirmation sheet and tracks every sheet made, so visibleSheet can find the
 * one on screen. Each sheet joins a process-wide list when it is constructed. loadView makes a
 * dimmed full-screen view, and build lays out the bottom panel again whenever that view's frame
 * changes. A tap on either button goes through choose, which lets only the first choice through,
 * dismisses the sheet and then runs the matching handler.
 */
#include "platform/services/StorePurchaseSheet.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"

namespace kit {

namespace {
// The QPointer entries go null when their sheet is destroyed; they are pruned only when a new
// sheet is constructed.
QList<QPointer<StorePurchaseSheet>>& shown()
{
    static QList<QPointer<StorePurchaseSheet>> s;
    return s;
}
} // namespace

StorePurchaseSheet::StorePurchaseSheet(const StorePayment& payment, Handler buy, Handler cancel, QObject* parent)
    : ViewController(parent), payment_(payment), onBuy_(std::move(buy)), onCancel_(std::move(cancel))
{
    setModalPresentationStyle(ModalStyle::OverFullScreen);
    shown().removeIf([](const QPointer<StorePurchaseSheet>& p) { return p.isNull(); });
    shown().append(this);
}

StorePurchaseSheet* StorePurchaseSheet::visibleSheet()
{
    // The search runs newest first. The latest sheet that is presented and not yet chosen wins, so
    // a sheet still dismissing after a tap is skipped.
    for (auto it = shown().rbegin(); it != shown().rend(); ++it)
        if (*it && (*it)->presentingViewController() && !(*it)->chosen_)
            return *it;
    return nullptr;
}

void StorePurchaseSheet::loadView()
{
    auto* v = new View(Screen::mainBounds());
    v->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    setView(v);
    // The panel is rebuilt on every frame change so it stays along the bottom at the new width.
    connect(v, &View::frameChanged, this, [this] { build(); });
    build();
}

void StorePurchaseSheet::build()
{
    View* root = view();
    // Old subviews are removed first so repeated builds do not stack panels; buy_ and cancel_ then
    // point at the new buttons.
    for (View* s : root->subviews())
        delete s;
    const QRectF b = root->bounds();
    const double w = b.width();

    // For example, in an 800-high view the 230-high panel starts at y 570.
    auto* panel = new View(QRectF(0, b.height() - kPanelHeight, w, kPanelHeight));
    panel->setBackgroundColor(Color::white(0.97));
    root->addSubview(panel);

    auto label = [panel, w](const QString& text, const QFont& font, const QColor& color, double y, double h) {
        auto* l = new Label(text);
        l->setFont(font);
        l->setTextColor(color);
        l->setTextAlignment(Qt::AlignHCenter);
        l->setFrame(QRectF(16, y, w - 32, h));
        panel->addSubview(l);
        return l;
    };
    label(QStringLiteral("应用内购买"), Font::system(13), Color::gray(), 14, 18);
    // The title falls back to the product identifier when the payment carries no title.
    label(payment_.productTitle.isEmpty() ? payment_.productIdentifier : payment_.productTitle, Font::bold(20),
          Color::black(), 42, 28);
    label(QStringLiteral("¥ %1").arg(payment_.price), Font::system(17), Color::black(), 74, 24);

    auto* line = new View(QRectF(0, 112, w, 0.5));
    line->setBackgroundColor(Color::rgb(0, 0, 0, 0.15));
    panel->addSubview(line);

    auto* buy = new Button;
    buy->setTitle(QStringLiteral("购买"));
    buy->setTitleColor(Qt::white);
    buy->setFont(Font::bold(17));
    buy->setBackgroundColor(Color::systemTint());
    buy->setCornerRadius(8);
    buy->setClipsToBounds(true);
    buy->setFrame(QRectF(20, 126, w - 40, 44));
    buy->addAction(this, Control::TouchUpInside, [this](Control*) { choose(true); });
    panel->addSubview(buy);
    buy_ = buy;

    auto* cancel = new Button;
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Color::systemTint());
    cancel->setFont(Font::system(17));
    cancel->setFrame(QRectF(20, 176, w - 40, 40));
    cancel->addAction(this, Control::TouchUpInside, [this](Control*) { choose(false); });
    panel->addSubview(cancel);
    cancel_ = cancel;
}

void StorePurchaseSheet::choose(bool buy)
{
    // Guards against a second tap during the dismissal animation, so one handler runs at most
    // once.
    if (chosen_)
        return;
    chosen_ = true;
    // The chosen handler is copied into the completion, which runs only after the dismissal
    // finishes.
    Handler handler = buy ? onBuy_ : onCancel_;
    dismissViewController(true, [handler] {
        if (handler)
            handler();
    });
}

} // namespace kit
