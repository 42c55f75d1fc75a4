#include "platform/core/time/Clock.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/KeyboardPanel.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace kit;

namespace {

// Refuses digits; records what it is asked.
class NoDigits : public QObject, public TextFieldDelegate {
public:
    QStringList asked;
    QStringList events;
    bool textFieldShouldChangeCharacters(TextField*, int start, int length, const QString& r) override
    {
        asked << QString("%1,%2,%3").arg(start).arg(length).arg(r);
        for (QChar c : r)
            if (c.isDigit())
                return false;
        return true;
    }
    void textFieldDidBeginEditing(TextField*) override { events << "begin"; }
    void textFieldDidEndEditing(TextField*) override { events << "end"; }
};

void type(TextField* field, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field->editor(), &press);
    }
}

void backspace(TextField* field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field->editor(), &press);
}

class TextFieldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<View>(QRectF(0, 0, 375, 667));
        field = new TextField(QRectF(0, 623, 321, 44), root.get());
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setDelegate(&delegate);
        root->show();
        Keyboard::shared()->observe(&observer, [this](const KeyboardChange& c) { changes.push_back(c); });
    }
    void TearDown() override { field->resignFirstResponder(); Clock::advance(1); }
    testing_support::VirtualClock clock;
    NoDigits delegate;
    QObject observer;
    std::vector<KeyboardChange> changes;
    std::unique_ptr<View> root;
    TextField* field = nullptr;
};

} // namespace

TEST_F(TextFieldFixture, ShouldChangeSeesTheProposedEditAndMayRefuseIt)
{
    int changed = 0;
    field->addAction(Control::EditingChanged, [&](Control*) { ++changed; });
    ASSERT_TRUE(field->becomeFirstResponder());
    type(field, "ab");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(changed, 2);
    type(field, "1");
    EXPECT_EQ(field->text(), "ab"); // refused
    EXPECT_EQ(changed, 2);
    field->editor()->setCursorPosition(1);
    type(field, "x");
    EXPECT_EQ(field->text(), "axb");
    backspace(field);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(delegate.asked, (QStringList{"0,0,a", "1,0,b", "2,0,1", "1,0,x", "1,1,"}));
    EXPECT_EQ(changed, 4);
    // Text set in code is no edit.
    field->setText("123");
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(changed, 4);
}

TEST_F(TextFieldFixture, BecomingAndResigningFirstResponderReportTheKeyboard)
{
    int began = 0, ended = 0;
    field->addAction(Control::EditingDidBegin, [&](Control*) { ++began; });
    field->addAction(Control::EditingDidEnd, [&](Control*) { ++ended; });
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(began, 1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, KeyboardChange::WillChangeFrame);
    EXPECT_EQ(changes[1].kind, KeyboardChange::WillShow);
    EXPECT_EQ(changes[1].endFrame, QRectF(0, 667 - Keyboard::kHeight, 375, Keyboard::kHeight));
    EXPECT_EQ(changes[1].beginFrame, QRectF(0, 667, 375, Keyboard::kHeight));
    EXPECT_DOUBLE_EQ(changes[1].duration, Keyboard::kAnimationDuration);
    Clock::advance(0.3);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[2].kind, KeyboardChange::DidChangeFrame);
    EXPECT_EQ(changes[3].kind, KeyboardChange::DidShow);
    ASSERT_NE(Keyboard::shared()->panel(), nullptr);
    EXPECT_EQ(Keyboard::shared()->panel()->parentWidget(), root.get());
    EXPECT_EQ(Keyboard::shared()->panel()->frame(), QRectF(0, 667 - Keyboard::kHeight, 375, Keyboard::kHeight));

    // A second field takes over without moving the keyboard.
    auto* other = new TextField(QRectF(0, 0, 100, 30), root.get());
    other->becomeFirstResponder();
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(field->isFirstResponder());

    TextField::endEditing(root.get());
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[4].kind, KeyboardChange::WillChangeFrame);
    EXPECT_EQ(changes[5].kind, KeyboardChange::WillHide);
    EXPECT_EQ(changes[5].endFrame.y(), 667);
    Clock::advance(0.3);
    ASSERT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes[7].kind, KeyboardChange::DidHide);
    EXPECT_TRUE(Keyboard::shared()->panel()->isViewHidden());
    EXPECT_EQ(delegate.events, (QStringList{"begin", "end"}));
}

// The keyboard stands for the phone's: its keys, tapped, type into the field.
TEST_F(TextFieldFixture, TheKeyboardsKeysType)
{
    int returns = 0;
    field->addAction(Control::EditingDidEndOnExit, [&](Control*) { ++returns; });
    ASSERT_TRUE(field->becomeFirstResponder());
    Clock::advance(0.3);
    KeyboardPanel* keys = Keyboard::shared()->keys();
    ASSERT_NE(keys, nullptr);
    auto press = [&](const QString& label) {
        const QRectF key = keys->keyFrame(label);
        ASSERT_FALSE(key.isNull()) << label.toStdString();
        Touch::tap(keys, key.center());
    };
    for (const QString label : {"h", "i", "空格", "123", "?", "1", "ABC", "a", "⌫"})
        press(label);
    EXPECT_EQ(field->text(), "hi ?"); // the delegate refuses digits
    EXPECT_EQ(delegate.asked.size(), 7);
    press("换行");
    EXPECT_EQ(returns, 1);
    // A touch on the keyboard reaches nothing beneath it.
    EXPECT_EQ(Touch::target(root.get(), QPointF(5, 660)), keys);
}

// A field asked to edit while its screen is still being built (a screen
// that raises the keyboard as it loads) takes the typing focus and raises
// the keyboard in the window once it is on screen; views added to the window
// later go beneath the keyboard, HUD messages above it.
TEST(Keyboard, FieldOfAScreenNotYetShownEditsOnceShownUnderAKeyboardOnTop)
{
    testing_support::VirtualClock clock;
    Window window;
    window.show();
    auto* screen = new View(QRectF(0, 0, 375, 667));
    auto* title = new TextField(QRectF(0, 180, 375, 60), screen);
    ASSERT_TRUE(title->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared()->isShown());
    window.addSubview(screen);
    Clock::advance(0.3);
    EXPECT_TRUE(Keyboard::shared()->isShown());
    ASSERT_NE(Keyboard::shared()->keys(), nullptr);
    EXPECT_EQ(Keyboard::shared()->keys()->parentWidget(), &window);
    EXPECT_EQ(window.focusWidget(), title->editor());

    auto* later = new View(QRectF(0, 0, 375, 667));
    later->setBackgroundColor(Qt::white);
    window.addSubview(later);
    Clock::advance(0.1);
    EXPECT_EQ(Touch::target(&window, QPointF(187, 600)), Keyboard::shared()->keys());
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(&window, false);
    Clock::advance(0.1);
    EXPECT_EQ(Touch::target(&window, QPointF(187, 600)), hud);
    title->resignFirstResponder();
    Clock::advance(1);
}

// A screen that leaves its window (popped, dismissed, its view removed) takes
// its editing with it: the keyboard goes down and the field or text view is
// no longer first responder. Removing something else leaves editing alone.
TEST(Keyboard, AnInputTakenOutOfItsWindowResignsAndTheKeyboardGoesDown)
{
    testing_support::VirtualClock clock;
    Window window;
    window.show();
    for (bool textView : {false, true}) {
        SCOPED_TRACE(textView);
        auto* screen = new View(QRectF(0, 0, 375, 667), &window);
        auto* other = new View(QRectF(0, 0, 375, 100), &window);
        auto* form = new View(QRectF(0, 100, 375, 300), screen);
        auto* field = new TextField(QRectF(0, 0, 375, 44), form);
        auto* view = new TextView(QRectF(0, 50, 375, 100), form);
        window.addSubview(screen);
        window.addSubview(other);
        ASSERT_TRUE(textView ? view->becomeFirstResponder() : field->becomeFirstResponder());
        Clock::advance(0.3);
        ASSERT_TRUE(Keyboard::shared()->isShown());
        other->removeFromSuperview();
        Clock::advance(0.3);
        EXPECT_TRUE(Keyboard::shared()->isShown());
        screen->removeFromSuperview();
        Clock::advance(0.3);
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(view->isFirstResponder());
        EXPECT_FALSE(Keyboard::shared()->isShown());
        delete screen;
        delete other;
    }
}

// A tap into an editable text view (a feedback or signature box) makes it
// first responder: the keyboard comes up and a tap elsewhere can end it. A
// text only shown does not.
TEST(Keyboard, ATapIntoAnEditableTextViewRaisesTheKeyboard)
{
    testing_support::VirtualClock clock;
    Window window;
    window.setFrame(QRectF(0, 0, 375, 667));
    window.show();
    auto* shown = new TextView(QRectF(0, 0, 375, 100), &window);
    shown->setEditable(false);
    auto* box = new TextView(QRectF(0, 120, 375, 200), &window);
    for (TextView* v : {shown, box}) {
        // What a tap into it gives the editor first.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(v->editor(), &in);
        QCoreApplication::sendPostedEvents();
        Clock::advance(0.3);
    }
    EXPECT_FALSE(shown->isFirstResponder());
    EXPECT_TRUE(box->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared()->isShown());
    TextField::endEditing(&window);
    Clock::advance(0.3);
    EXPECT_FALSE(box->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared()->isShown());
}

// A field that asks for a number, decimal or phone pad takes only what that
// pad has, typed on the real keyboard or pasted (text set in code is left
// alone), and the simulated keyboard shows a pad of digits for it; a plain
// field shows the letters.
TEST(Keyboard, NumberPadsTakeTheirCharactersOnlyAndShowDigits)
{
    struct Case {
        TextField::KeyboardType type;
        const char* typed;
        const char* kept;
        const char* pasted;
        const char* afterPaste;
        std::vector<const char*> keys;
        std::vector<const char*> noKeys;
    };
    using K = TextField::KeyboardType;
    const Case cases[] = {
        {K::NumberPad, "a1.b2+x", "12", "3c", "12", {"1", "5", "9", "0", "⌫"}, {"q", ".", "+", "空格"}},
        {K::DecimalPad, "a1.b2.+", "1.2", "34", "1.234", {"1", "0", ".", "⌫"}, {"q", "+"}},
        {K::PhonePad, "a1.b2+#", "12+#", "x9", "12+#", {"1", "0", "+", "⌫"}, {"q", "."}},
        {K::Default, "a1.b", "a1.b", "z", "a1.bz", {"q", "123", "空格"}, {"+"}},
    };
    testing_support::VirtualClock clock;
    Window window;
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* field = new TextField(QRectF(20, 60, 335, 40));
        window.addSubview(field);
        field->setKeyboardType(c.type);
        ASSERT_TRUE(field->becomeFirstResponder());
        Clock::advance(0.3);
        type(field, c.typed);
        EXPECT_EQ(field->text(), c.kept);
        QGuiApplication::clipboard()->setText(c.pasted);
        field->editor()->paste();
        EXPECT_EQ(field->text(), c.afterPaste);

        KeyboardPanel* keys = Keyboard::shared()->keys();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->showsDigits(), c.type != K::Default);
        for (const char* key : c.keys)
            EXPECT_FALSE(keys->keyFrame(key).isNull()) << key;
        for (const char* key : c.noKeys)
            EXPECT_TRUE(keys->keyFrame(key).isNull()) << key;
        // The pad's keys type into the field.
        if (c.type != K::Default) {
            field->setText(QString());
            for (const char* key : {"1", "0", "⌫", "7"})
                Touch::tap(keys, keys->keyFrame(key).center());
            EXPECT_EQ(field->text(), "17");
        }
        // Text set in code is taken as it is.
        field->setText("12.5");
        EXPECT_EQ(field->text(), "12.5");
        delete field;
        Clock::advance(1);
    }
}

// The placeholder stays while the field is being edited, whatever the
// alignment, until something is typed, and comes back when it is deleted.
TEST(Keyboard, ThePlaceholderStaysWhileEditingUntilTextIsTyped)
{
    testing_support::VirtualClock clock;
    Window window;
    window.show();
    auto placeholderPixels = [](TextField* field) {
        const QImage image = field->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return red;
    };
    for (Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        SCOPED_TRACE(int(alignment));
        auto* field = new TextField(QRectF(0, 180, 375, 60));
        window.addSubview(field);
        field->setFont(Font::system(35));
        field->setTextColor(Qt::black);
        field->setPlaceholderColor(Qt::red);
        field->setPlaceholder("Name it");
        field->setTextAlignment(alignment);
        EXPECT_GT(placeholderPixels(field), 20);
        ASSERT_TRUE(field->becomeFirstResponder());
        Clock::advance(0.3);
        EXPECT_TRUE(field->isShowingPlaceholder());
        EXPECT_GT(placeholderPixels(field), 20);
        type(field, "a");
        EXPECT_FALSE(field->isShowingPlaceholder());
        EXPECT_EQ(placeholderPixels(field), 0);
        backspace(field);
        EXPECT_GT(placeholderPixels(field), 20);
        delete field;
        Clock::advance(1);
    }
}
