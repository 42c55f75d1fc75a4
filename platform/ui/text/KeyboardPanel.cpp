/*
 * Draws the simulated keyboard's keys and turns taps on them into typing. buildKeys lays out key
 * rectangles from the panel's bounds whenever the layout, the page or the pad changes. refresh
 * picks the pad from the typing target's input method hints. Press, move and release track one
 * pressed key by its index in keys_, and a release on that same key types it. SwitchPage flips the
 * page; every other key goes to the typing target as a synthetic key press and release.
 */
#include "platform/ui/text/KeyboardPanel.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/text/Keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kit {

namespace {

// Each key is its cell shrunk by half a gap on every side, so neighbours sit one gap apart; keyAt
// grows keys back by the same amount.
constexpr double kGap = 6;     // between keys
constexpr double kMargin = 3;  // at the panel's edges

const QColor kPanelColor(209, 212, 217);
const QColor kKeyColor(255, 255, 255);
const QColor kFunctionKeyColor(173, 179, 188);
const QColor kPressedColor(150, 156, 166);

// The character rows of each page.
const QStringList kLetters{QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
const QStringList kDigits{QStringLiteral("1234567890"), QStringLiteral("-/:;()$&@"), QStringLiteral(".,?!'\"")};

} // namespace

KeyboardPanel::KeyboardPanel(QWidget* parent)
    : View(parent)
{
    setBackgroundColor(kPanelColor);
    // Built at once from the current bounds; layoutSubviews rebuilds them when the size changes.
    buildKeys();
}

void KeyboardPanel::layoutSubviews() { buildKeys(); }

void KeyboardPanel::refresh()
{
    // The pad follows the hints of the input the keys go to, as a
    // platform's keyboard picks its layout.
    Pad pad = Pad::None;
    if (QWidget* input = Keyboard::typingTarget()) {
        const Qt::InputMethodHints hints = input->inputMethodHints();
        // Checked in this order, so an input with several hints gets the first one that matches.
        if (hints & Qt::ImhDigitsOnly)
            pad = Pad::Number;
        else if (hints & Qt::ImhFormattedNumbersOnly)
            pad = Pad::Decimal;
        else if (hints & Qt::ImhDialableCharactersOnly)
            pad = Pad::Phone;
    }
    if (pad != pad_)
        digits_ = false; // the letters come back first after a pad
    pad_ = pad;
    buildKeys();
}

// Four rows of three: 1 2 3, 4 5 6, 7 8 9, then the point or "+" (a
// number pad leaves that place empty), 0 and backspace.
void KeyboardPanel::buildPad()
{
    // For a panel 390 by 216, rows are (216 - 3) / 4 = 53.25 high and keys (390 - 6) / 3 = 128
    // wide; row 1, column 2 is the cell (259, 56.25) before the half-gap inset.
    const QRectF b = bounds();
    const double rowHeight = (b.height() - kMargin) / 4;
    const double keyWidth = (b.width() - 2 * kMargin) / 3;
    auto add = [this, rowHeight, keyWidth](const QString& label, Kind kind, int row, int column) {
        const QRectF cell(kMargin + column * keyWidth, kMargin + row * rowHeight, keyWidth, rowHeight);
        keys_.push_back(Key{label, kind, cell.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2)});
    };
    // i / 3 is the row and i % 3 the column: the digit 5 (i = 4) lands at row 1, column 1.
    for (int i = 0; i < 9; ++i)
        add(QString::number(i + 1), Kind::Character, i / 3, i % 3);
    if (pad_ == Pad::Decimal)
        add(QStringLiteral("."), Kind::Character, 3, 0);
    else if (pad_ == Pad::Phone)
        add(QStringLiteral("+"), Kind::Character, 3, 0);
    add(QStringLiteral("0"), Kind::Character, 3, 1);
    add(QStringLiteral("⌫"), Kind::Backspace, 3, 2);
    update();
}

void KeyboardPanel::buildKeys()
{
    // Each build replaces every key, whatever page or pad was shown before.
    keys_.clear();
    if (pad_ != Pad::None) {
        buildPad();
        return;
    }
    const QRectF b = bounds();
    const double rowHeight = (b.height() - kMargin) / 4;
    // Ten columns fit the widest row: for a panel 390 wide a key is 38.4 wide.
    const double keyWidth = (b.width() - 2 * kMargin) / 10;
    const QStringList& rows = digits_ ? kDigits : kLetters;
    auto add = [this](const QString& label, Kind kind, double x, double y, double w, double h) {
        keys_.push_back(Key{label, kind, QRectF(x + kGap / 2, y + kGap / 2, w - kGap, h - kGap)});
    };
    for (int r = 0; r < 3; ++r) {
        const QString& row = rows[r];
        const double y = kMargin + r * rowHeight;
        // The last row leaves room for backspace at its right end.
        const double width = row.size() * keyWidth;
        // The nine-key row is centred, starting at (390 - 345.6) / 2 = 22.2. The third row starts
        // at 3 + 57.6 = 60.6, and its seven keys end at 329.4, exactly where backspace begins.
        double x = r == 2 ? kMargin + 1.5 * keyWidth : (b.width() - width) / 2;
        for (const QChar c : row) {
            add(QString(c), Kind::Character, x, y, keyWidth, rowHeight);
            x += keyWidth;
        }
        if (r == 2)
            add(QStringLiteral("⌫"), Kind::Backspace, b.width() - kMargin - 1.5 * keyWidth, y, 1.5 * keyWidth,
                rowHeight);
    }
    const double y = kMargin + 3 * rowHeight;
    // The bottom row's widths 2 + 6 + 2 fill all ten columns.
    add(digits_ ? QStringLiteral("ABC") : QStringLiteral("123"), Kind::SwitchPage, kMargin, y, 2 * keyWidth,
        rowHeight);
    add(QStringLiteral("空格"), Kind::Space, kMargin + 2 * keyWidth, y, 6 * keyWidth, rowHeight);
    add(QStringLiteral("换行"), Kind::Return, kMargin + 8 * keyWidth, y, 2 * keyWidth, rowHeight);
    update();
}

QRectF KeyboardPanel::keyFrame(const QString& label) const
{
    for (const Key& key : keys_)
        if (key.label == label)
            return key.frame;
    return {};
}

int KeyboardPanel::keyAt(const QPointF& p) const
{
    // The gaps count for the nearest key, so no touch falls between keys.
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].frame.adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2).contains(p))
            return int(i);
    // A point in none of the grown keys answers -1, as in the outermost strip of the margin.
    return -1;
}

void KeyboardPanel::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = Font::system(18);
    for (size_t i = 0; i < keys_.size(); ++i) {
        const Key& key = keys_[i];
        // Every key but characters and the space bar gets the darker function colour, unless it is
        // the pressed key.
        const bool function = key.kind != Kind::Character && key.kind != Kind::Space;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(136, 138, 142));
        p.drawRoundedRect(key.frame.translated(0, 1), 5, 5); // the key's shadow
        p.setBrush(int(i) == pressed_ ? kPressedColor : function ? kFunctionKeyColor : kKeyColor);
        p.drawRoundedRect(key.frame, 5, 5);
        // Characters use 20 pixels; the wider labels of the other keys use 15.
        font.setPixelSize(key.kind == Kind::Character ? 20 : 15);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(key.frame, Qt::AlignCenter, key.label);
    }
}

void KeyboardPanel::mousePressEvent(QMouseEvent* e)
{
    // Accepted for every button, so no press reaches the views beneath the panel.
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // Stays -1 when the press lands on no key.
    pressed_ = keyAt(e->position());
    update();
}

void KeyboardPanel::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    // Once it slides off, the press stays cancelled even if the pointer comes back onto the key.
    if (pressed_ >= 0 && keyAt(e->position()) != pressed_) {
        pressed_ = -1; // slid off the key: it types nothing
        update();
    }
}

void KeyboardPanel::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    const int key = pressed_;
    pressed_ = -1;
    update();
    // Types only when the release lands on the very key that was pressed.
    if (key >= 0 && key == keyAt(e->position()))
        type(keys_[size_t(key)]);
}

void KeyboardPanel::type(const Key& key)
{
    if (key.kind == Kind::SwitchPage) {
        // Flipping the page needs no typing target.
        digits_ = !digits_;
        buildKeys();
        return;
    }
    // Held as a QPointer, so a deletion during sendEvent is seen below.
    QPointer<QWidget> editor = Keyboard::typingTarget();
    if (!editor)
        return;
    // The key goes to the field's editor as a key of the real keyboard
    // would, so edits pass the field's delegate the same way.
    int code = 0;
    QString text;
    switch (key.kind) {
    // A character sends only text with key code 0; backspace sends a code and no text.
    case Kind::Character: text = key.label; break;
    case Kind::Space: code = Qt::Key_Space; text = QStringLiteral(" "); break;
    case Kind::Backspace: code = Qt::Key_Backspace; break;
    case Kind::Return: code = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case Kind::SwitchPage: break;
    }
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor, &press);
    if (editor) { // the return key may have closed the field's screen
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &release);
    }
}

} // namespace kit
