// The viewer's red-packet send sheet with its checks. The packet the room
// announces, the grab and the cards are the room's red-packet part.

#include "live/room/KTPlayController.h"

#include "common/helpers/HUDHelper.h"
#include "live/room/KTRoomRedPackets.h"
#include "platform/core/data/Json.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/text/TextField.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The leading number of a text, as typed numbers are read: "12.5" is 12.5,
// "12abc" is 12, a text without a leading number is 0.
double doubleOf(const QString& text)
{
    // Matches optional leading spaces, a sign, digits with an optional fraction (or a bare
    // fraction such as ".5") and an optional exponent; it is compiled once and shared by all
    // calls.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    // The matched prefix is parsed again as a double: for "  -3.5e2kg" the match is "  -3.5e2" and
    // the result is -350.
    const double v = m.captured(0).trimmed().toDouble(&ok);
    // An exponent too large to fit, as in "1e999", yields 0 rather than infinity.
    return ok && std::isfinite(v) ? v : 0;
}

// Whole numbers are read through kit::Json::intValue, with the text wrapped as a JSON string
// value.
qint64 integerOf(const QString& text) { return kit::Json::intValue(QJsonValue(text)); }

void discard(kit::View* view) { KTRoomRedPackets::discard(view); }

// A white, rounded, centred caption, used for the sheet's row names and units.
kit::Label* sheetLabel(const QString& text, const QRectF& frame)
{
    auto* l = new kit::Label(text);
    l->setFrame(frame);
    l->setTextAlignment(Qt::AlignHCenter);
    l->setBackgroundColor(Qt::white);
    l->setTextColor(Qt::black);
    l->setCornerRadius(5);
    l->setClipsToBounds(true);
    return l;
}

// A white, borderless, right-aligned entry with a number pad, used for both the amount and the
// receiver count.
kit::TextField* sheetField(const QRectF& frame, const QString& placeholder)
{
    auto* f = new kit::TextField(frame);
    f->setTextAlignment(Qt::AlignRight);
    f->setPlaceholder(placeholder);
    f->setBorderStyle(kit::TextField::BorderStyle::None);
    f->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    f->setBackgroundColor(Qt::white);
    return f;
}

} // namespace

// ---- the send sheet ------------------------------------------------------------------

void KTPlayController::hongbao()
{
    // When focus() reads as the integer 2, no sheet is built and only an error is shown.
    if (integerOf(focus()) == 2) {
        HUDHelper::showError(QStringLiteral("请先登录！"));
        return;
    }
    // A second tap replaces the open sheet rather than stacking another.
    discard(redView_);
    redView_ = nullptr;

    const double w = kit::Screen::mainSize().width(), h = kit::Screen::mainSize().height();
    // Row height is the lower half less 60 points, split in five. For a screen 800 high, r = (400
    // - 60) / 5 = 68, so the four rows start at 60, 138, 216 and 294, and the last ends at 362,
    // inside the 400-point sheet.
    const double r = (h / 2 - 60) / 5;

    // The sheet covers the lower half of the screen. redView_ holds it so that cancelRed and a
    // later tap can remove it.
    auto* sheet = new kit::View(QRectF(0, h / 2, w, h / 2));
    sheet->setBackgroundColor(QColor(230, 230, 230));
    view()->addSubview(sheet);
    redView_ = sheet;

    auto* title = new kit::Label(QStringLiteral("发红包"));
    title->setFont(kit::Font::bold(20));
    title->setTextColor(Qt::black);
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(50, 0, w - 100, 50));
    sheet->addSubview(title);

    auto* cancel = new kit::Button(kit::Button::Type::Custom);
    cancel->setImage(kit::Image::named(QStringLiteral("anchor_redbtn_cancel")));
    cancel->setContentEdgeInsets(QMarginsF(12.5, 12.5, 12.5, 12.5));
    cancel->setFrame(QRectF(w - 50, 0, 50, 50));
    cancel->addAction(this, kit::Control::TouchUpInside,
                      [this](kit::Control* c) { cancelRed(qobject_cast<kit::Button*>(c)); });
    sheet->addSubview(cancel);

    sheet->addSubview(sheetLabel(QStringLiteral("金额"), QRectF(15, 60, 50, r)));
    sheet->addSubview(sheetLabel(QStringLiteral("钻"), QRectF(w - 65, 60, 50, r)));
    sheet->addSubview(sheetLabel(QStringLiteral("人数"), QRectF(15, 70 + r, 50, r)));
    sheet->addSubview(sheetLabel(QStringLiteral("个"), QRectF(w - 65, 70 + r, 50, r)));

    // Each edit of the amount refreshes the echo label through moneyChange; the count field has no
    // such action.
    auto* money = sheetField(QRectF(60, 60, w - 120, r), QStringLiteral("填写钻石个数"));
    money->addAction(this, kit::Control::EditingChanged,
                     [this](kit::Control* c) { moneyChange(qobject_cast<kit::TextField*>(c)); });
    sheet->addSubview(money);
    redMoneyTextField_ = money;

    auto* count = sheetField(QRectF(60, 70 + r, w - 120, r), QStringLiteral("最多15人"));
    sheet->addSubview(count);
    redCountTextField_ = count;

    // moneyLabel_ starts empty and shows text only after the first amount edit.
    auto* echo = new kit::Label;
    echo->setTextAlignment(Qt::AlignHCenter);
    echo->setFrame(QRectF(10, 80 + 2 * r, w - 20, r));
    sheet->addSubview(echo);
    moneyLabel_ = echo;

    auto* confirm = new kit::Button(kit::Button::Type::Custom);
    confirm->setFrame(QRectF(10, 90 + 3 * r, w - 20, r));
    confirm->setCornerRadius(5);
    confirm->setClipsToBounds(true);
    confirm->setTitle(QStringLiteral("确认发红包"));
    confirm->setBackgroundColor(Qt::red);
    confirm->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { fahongbao(); });
    sheet->addSubview(confirm);
}

void KTPlayController::moneyChange(kit::TextField*)
{
    // The echo reads redMoneyTextField_ itself, not the field passed in, and shows its raw,
    // unparsed text after a currency sign.
    if (moneyLabel_ && redMoneyTextField_)
        moneyLabel_->setText(QStringLiteral("¥ %1").arg(redMoneyTextField_->text()));
}

void KTPlayController::cancelRed(kit::Button*)
{
    discard(redView_);
    redView_ = nullptr;
}

void KTPlayController::fahongbao()
{
    // Returns without a message when the sheet's fields do not exist, as before the first hongbao
    // call.
    if (!redMoneyTextField_ || !redCountTextField_)
        return;
    const QString amount = redMoneyTextField_->text();
    const QString num = redCountTextField_->text();
    // The checks run on parsed values: an amount of "12abc" counts as 12, and an empty amount
    // reads as 0 and fails the first check.
    const double a = doubleOf(amount);
    const qint64 n = integerOf(num);
    // The amount must lie between 1 and 500 inclusive.
    if (a > 500 || a < 1) {
        HUDHelper::showError(QStringLiteral("土豪请确认红包钻石数哦"));
        return;
    }
    // Receivers must number 1 to 15. Rejecting n below 1 here also keeps the next check from
    // dividing by zero.
    if (n < 1 || n > 15) {
        HUDHelper::showError(QStringLiteral("土豪请确认收红包人数哦"));
        return;
    }
    // Each receiver must get at least one on average: 10 over 15 people is about 0.67 and is
    // refused, while 15 over 15 passes.
    if (a / double(n) < 1) {
        HUDHelper::showError(QStringLiteral("土豪您的红包太小啦，都要被风吹走啦"));
        return;
    }
    // A packet that could not go out (the connection is down, or the room's
    // broadcast is not known yet) leaves the sheet open to send again, and
    // the viewer is told.
    if (!socket() || hasLeft() || !socket()->sendRedPacket(amount, num)) {
        HUDHelper::showError(QStringLiteral("网络连接已断开，红包未发出"));
        return;
    }
    // Only a packet that went out closes the sheet. sendRedPacket carried the typed texts, not the
    // parsed numbers.
    cancelRed();
}
