#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace kit;

TEST(View, FrameIsKeptInPointsAndGeometryIsRounded)
{
    View root(QRectF(0, 0, 100, 100));
    auto* v = new View(QRectF(10.4, 20.6, 30.2, 40.5));
    root.addSubview(v);
    EXPECT_EQ(v->frame(), QRectF(10.4, 20.6, 30.2, 40.5));
    // Edges round on their own, so neighbours stay flush: 10.4..40.6 x 20.6..61.1.
    EXPECT_EQ(v->geometry(), QRect(10, 21, 31, 40));
    EXPECT_EQ(v->bounds(), QRectF(0, 0, 30.2, 40.5));
    EXPECT_EQ(v->superview(), &root);
}

TEST(View, SubviewOrderFollowsAddInsertAndBringToFront)
{
    View root(QRectF(0, 0, 100, 100));
    auto* a = new View;
    auto* b = new View;
    auto* c = new View;
    root.addSubview(a);
    root.addSubview(b);
    root.insertSubview(c, 0);
    EXPECT_EQ(root.subviews(), (QList<View*>{c, a, b}));
    root.bringSubviewToFront(c);
    EXPECT_EQ(root.subviews(), (QList<View*>{a, b, c}));
    root.insertSubview(b, 0);
    EXPECT_EQ(root.subviews(), (QList<View*>{b, a, c}));
    root.insertSubviewAbove(c, b);
    EXPECT_EQ(root.subviews(), (QList<View*>{b, c, a}));
    a->removeFromSuperview();
    EXPECT_EQ(root.subviews(), (QList<View*>{b, c}));
    delete a;
}

TEST(Button, TapSendsTouchDownThenTouchUpInside)
{
    Window w(QRectF(0, 0, 200, 200));
    auto* b = new Button;
    b->setFrame(QRectF(10, 10, 80, 40));
    w.addSubview(b);
    QStringList events;
    b->addAction(Control::TouchDown, [&](Control*) { events << "down"; });
    b->addAction(Control::TouchUpInside, [&](Control*) { events << "up"; });
    Touch::tap(b);
    EXPECT_EQ(events, (QStringList{"down", "up"}));
}

TEST(View, TouchesSkipViewsWithoutInteractionAndReachTheViewBelow)
{
    Window w(QRectF(0, 0, 200, 200));
    auto* b = new Button;
    b->setFrame(QRectF(0, 0, 100, 100));
    w.addSubview(b);
    auto* cover = new View(QRectF(0, 0, 100, 100));
    auto* inner = new View(QRectF(0, 0, 50, 50));
    cover->addSubview(inner);
    w.addSubview(cover);
    int taps = 0;
    b->addAction(Control::TouchUpInside, [&](Control*) { ++taps; });

    // An interactive cover above the button keeps the touch (it goes to the
    // cover's superview, not the sibling below).
    Touch::tap(b, QPointF(10, 10));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(w.hitTest(QPointF(10, 10)), inner);

    // Interaction off on the cover takes its subviews out too.
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(w.hitTest(QPointF(10, 10)), b);
    Touch::tap(b, QPointF(10, 10));
    EXPECT_EQ(taps, 1);

    // Hidden and fully transparent views take no touches either.
    cover->setUserInteractionEnabled(true);
    cover->setAlpha(0.0);
    Touch::tap(b, QPointF(10, 10));
    EXPECT_EQ(taps, 2);
    cover->setAlpha(1.0);
    cover->setViewHidden(true);
    Touch::tap(b, QPointF(10, 10));
    EXPECT_EQ(taps, 3);
}

TEST(View, ConvertsBetweenViewsAndFindsTags)
{
    View root(QRectF(0, 0, 300, 300));
    auto* a = new View(QRectF(10, 20, 100, 100));
    auto* b = new View(QRectF(5, 5, 50, 50));
    auto* c = new View(QRectF(100, 0, 50, 50));
    root.addSubview(a);
    a->addSubview(b);
    root.addSubview(c);
    b->setTag(7);
    EXPECT_EQ(b->convertPointToView(QPointF(1, 1), c), QPointF(-84, 26));
    EXPECT_EQ(c->convertRectFromView(QRectF(1, 1, 2, 2), b), QRectF(-84, 26, 2, 2));
    EXPECT_EQ(root.viewWithTag(7), b);
    EXPECT_EQ(root.viewWithTag(8), nullptr);
}

namespace {

// Notes the painter's hints its draw() is given.
class HintProbe : public View {
public:
    using View::View;
    bool antialiased = false, smoothed = false, drawn = false;

protected:
    void draw(QPainter& p) override
    {
        drawn = true;
        antialiased = p.testRenderHint(QPainter::Antialiasing);
        smoothed = p.testRenderHint(QPainter::SmoothPixmapTransform);
    }
};

// The distinct colours of a picture.
QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

} // namespace

// Antialiasing costs every picture a view draws the slow path: views have it
// only where their rounded corners need it.
TEST(View, AntialiasesOnlyRoundedCorners)
{
    for (const double radius : {0.0, 8.0}) {
        HintProbe view(QRectF(0, 0, 40, 40));
        view.setBackgroundColor(Qt::white);
        view.setCornerRadius(radius);
        view.grab();
        ASSERT_TRUE(view.drawn);
        EXPECT_EQ(view.antialiased, radius > 0) << radius;
        EXPECT_FALSE(view.smoothed) << radius;
    }
}

// A picture drawn at its own size is copied as it is (no smoothing, even at
// a position between pixels); a scaled one is smoothed; the painter's hint is
// left as it was.
TEST(Image, SmoothsOnlyWhatItScales)
{
    QImage checker(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const Image image(checker);
    struct Case {
        QRectF target;
        bool blended;
    } cases[] = {{QRectF(2, 2, 4, 4), false}, {QRectF(2.4, 2.4, 4, 4), false}, {QRectF(0, 0, 8, 8), true}};
    for (const Case& c : cases) {
        QImage out(8, 8, QImage::Format_ARGB32_Premultiplied);
        out.fill(qRgb(0, 0, 255));
        QPainter p(&out);
        image.draw(p, c.target);
        EXPECT_FALSE(p.testRenderHint(QPainter::SmoothPixmapTransform));
        p.end();
        EXPECT_EQ(coloursOf(out).size() > 2, c.blended) << c.target.x() << " " << c.target.width();
    }
}

TEST(Window, WorkWaitingForTheFirstPaintRunsAfterItInOrder)
{
    QStringList ran;
    auto* gone = new QObject;
    Window::afterFirstPaint(nullptr, [&] { ran << "first"; });
    Window::afterFirstPaint(gone, [&] { ran << "gone"; });
    Window::afterFirstPaint(nullptr, [&] { ran << "second"; });
    delete gone;
    // No window has painted: nothing runs however long the loop turns.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(Window::hasPainted());

    Window w(QRectF(0, 0, 200, 200));
    w.makeKeyAndVisible();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
    EXPECT_TRUE(Window::hasPainted());

    // Once a window has painted, work given later runs on the next turn.
    Window::afterFirstPaint(nullptr, [&] { ran << "late"; });
    EXPECT_EQ(ran.size(), 2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 3; }));
}
