#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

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
