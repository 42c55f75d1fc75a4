/*
 * Checks how Button and Control resolve per-state titles, colours and images, and which touch
 * events fire as a finger moves. It also checks that actions bound to a context object stop when
 * that object is deleted, and how the title and image are measured and placed. Each test builds
 * its own button. The touch test places it in a window so Touch can deliver events to it.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(Button, StateResolutionFallsBackToNormal)
{
    Button b;
    Image n = Image::filled(Qt::red, QSizeF(4, 4));
    Image h = Image::filled(Qt::green, QSizeF(4, 4));
    b.setTitle("normal");
    b.setTitle("selected", Control::Selected);
    b.setTitleColor(Qt::white);
    b.setTitleColor(Qt::gray, Control::Disabled);
    b.setImage(n);
    b.setImage(h, Control::Highlighted);

    // Each case sets all three flags, so nothing leaks from the case before; highImage says
    // whether the highlighted image h is expected.
    struct Case { bool highlighted, selected, enabled; QString title; QColor color; bool highImage; };
    const Case cases[] = {
        {false, false, true, "normal", Qt::white, false},
        {true, false, true, "normal", Qt::white, true},
        {false, true, true, "selected", Qt::white, false},
        // A combined state without its own values shows the normal ones.
        {true, true, true, "normal", Qt::white, false},
        {false, false, false, "normal", Qt::gray, false},
    };
    for (const Case& c : cases) {
        b.setEnabled(c.enabled);
        b.setSelected(c.selected);
        b.setHighlighted(c.highlighted);
        SCOPED_TRACE(c.title.toStdString() + (c.highlighted ? " highlighted" : "") + (c.selected ? " selected" : "")
                     + (c.enabled ? "" : " disabled"));
        EXPECT_EQ(b.currentTitle(), c.title);
        EXPECT_EQ(b.currentTitleColor(), c.color);
        EXPECT_EQ(b.currentImage() == h, c.highImage);
    }
}

TEST(Button, TouchEventsFollowTheFinger)
{
    Window w(QRectF(0, 0, 375, 667));
    auto* b = new Button;
    b->setFrame(QRectF(100, 100, 80, 40));
    w.addSubview(b);
    QStringList events;
    b->addAction(Control::TouchDown, [&](Control*) { events << "down"; });
    b->addAction(Control::TouchUpInside, [&](Control*) { events << "upInside"; });
    b->addAction(Control::TouchUpOutside, [&](Control*) { events << "upOutside"; });

    // Points are in the button's own coordinates; x 200 is far past its 80-point width, so the
    // highlight drops and the release counts as outside.
    Touch::down(b, QPointF(10, 10));
    EXPECT_TRUE(b->isHighlighted());
    Touch::move(b, QPointF(200, 10)); // beyond the slop
    EXPECT_FALSE(b->isHighlighted());
    Touch::up(b, QPointF(200, 10));
    EXPECT_EQ(events, (QStringList{"down", "upOutside"}));

    // Disabled: no events, and the touch is not taken.
    events.clear();
    b->setEnabled(false);
    Touch::tap(b);
    EXPECT_TRUE(events.isEmpty());
}

TEST(Control, ActionsBoundToAContextStopWithIt)
{
    Button b;
    int n = 0;
    auto* ctx = new QObject;
    // The action is tied to ctx, so once ctx is deleted the second send does nothing and n stays
    // 1.
    b.addAction(ctx, Control::ValueChanged, [&](Control*) { ++n; });
    b.sendActions(Control::ValueChanged);
    delete ctx;
    b.sendActions(Control::ValueChanged);
    EXPECT_EQ(n, 1);
}

// The title's measured size follows the title shown (state by state) and the
// font: a size kept from an earlier measurement never outlives either.
TEST(Button, TitleSizeFollowsTitleStateAndFont)
{
    Button b;
    b.setFrame(QRectF(0, 0, 300, 60));
    // Measures the title rectangle inside a fixed 300x60 frame, so only text and font move the
    // result.
    auto width = [&] { return b.titleRect().width(); };
    b.setTitle("i");
    const double narrow = width();
    b.setTitle("WWWW");
    const double wide = width();
    EXPECT_GT(wide, narrow);
    // Selected now shows "i", whose width must equal the normal-state "i" measured earlier, and
    // deselecting brings back the wide title.
    b.setTitle("i", Button::Selected);
    b.setSelected(true);
    EXPECT_DOUBLE_EQ(width(), narrow);
    b.setSelected(false);
    EXPECT_DOUBLE_EQ(width(), wide);
    QFont big = b.font();
    big.setPixelSize(40);
    b.setFont(big);
    EXPECT_GT(width(), wide);
}

TEST(Button, LaysOutImageBesideTitleAndSizesToFit)
{
    Button b;
    b.setImage(Image::filled(Qt::red, QSizeF(20, 10)));
    b.setTitle("OK");
    b.setContentEdgeInsets(QMarginsF(5, 5, 5, 5));
    // With 5-point insets, sizeToFit gives width 5 + 20 + title + 5, the image at x 5 and the
    // title starting where the image ends.
    b.sizeToFit();
    QRectF img = b.imageRect(), title = b.titleRect();
    EXPECT_DOUBLE_EQ(img.left(), 5);
    EXPECT_DOUBLE_EQ(title.left(), img.right());
    EXPECT_DOUBLE_EQ(b.frame().width(), 10 + 20 + title.width());
    b.setFrame(QRectF(0, 0, 200, 50));
    // In a 200-wide frame the image-and-title block is centred: the midpoint of its outer edges
    // lies within half a point of 100.
    EXPECT_NEAR((b.imageRect().left() + b.titleRect().right()) / 2, 100, 0.5);
}
