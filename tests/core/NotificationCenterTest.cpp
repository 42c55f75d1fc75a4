/*
 * Tests for NotificationCenter, which calls observers registered by name when a matching
 * notification is posted. Each observer is tied to a context QObject and optionally to a sender.
 * The tests check delivery of the object and userInfo, an empty name that matches everything, and
 * removal by token, by context and on context destruction. They also cover sender filtering,
 * observers removed during delivery, and delivery on the posting thread.
 */
#include "platform/core/data/NotificationCenter.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using kit::Notification;
using kit::NotificationCenter;

TEST(NotificationCenter, DeliversByNameWithObjectAndUserInfo)
{
    NotificationCenter center;
    QObject context, poster;
    QStringList seen;
    QVariantMap info;
    QObject* sender = nullptr;
    center.observe("SLIDERNOTI", &context, [&](const Notification& n) {
        seen << n.name;
        sender = n.object;
        info = n.userInfo;
    });
    // An empty name observes every notification. The expected list shows it called after the named
    // observer, which was added first.
    center.observe("", &context, [&](const Notification& n) { seen << "any:" + n.name; });

    center.post("SLIDERNOTI", &poster, {{"duration", 0.25}});
    center.post("OTHER");
    EXPECT_EQ(seen, (QStringList{"SLIDERNOTI", "any:SLIDERNOTI", "any:OTHER"}));
    EXPECT_EQ(sender, &poster);
    EXPECT_DOUBLE_EQ(info.value("duration").toDouble(), 0.25);
}

TEST(NotificationCenter, ObserverGoesWithItsContext)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.observe("LOGINSUCCESS", context.get(), [&](const Notification&) { ++calls; });
    center.post("LOGINSUCCESS");
    EXPECT_EQ(calls, 1);

    context.reset();
    // Destroying the context removes its observer from the center rather than just silencing it.
    EXPECT_EQ(center.observerCount(), 0);
    center.post("LOGINSUCCESS");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, RemovalByTokenAndByContext)
{
    NotificationCenter center;
    QObject a, b;
    int ca = 0, cb = 0, free = 0;
    auto ta = center.observe("N", &a, [&](const Notification&) { ++ca; });
    // A second observer for a: removing ta leaves this one, so ca is 1 after the first post.
    center.observe("N", &a, [&](const Notification&) { ++ca; });
    center.observe("N", &b, [&](const Notification&) { ++cb; });
    // With a null context, this observer can only be removed by its token.
    auto tf = center.observe("N", nullptr, [&](const Notification&) { ++free; });

    center.remove(ta);
    center.post("N");
    EXPECT_EQ(ca, 1);
    // Drops every observer whose context is a, leaving b's and the null-context one.
    center.removeAll(&a);
    center.post("N");
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(cb, 2);
    EXPECT_EQ(free, 2);
    center.remove(tf);
    center.remove(tf); // twice is harmless
    center.post("N");
    EXPECT_EQ(free, 2);
    EXPECT_EQ(cb, 3);
}

TEST(NotificationCenter, SenderFilter)
{
    NotificationCenter center;
    QObject context;
    auto wanted = std::make_unique<QObject>();
    QObject other;
    int calls = 0;
    center.observe("N", &context, [&](const Notification&) { ++calls; }, wanted.get());
    center.post("N", &other);
    center.post("N");
    center.post("N", wanted.get());
    EXPECT_EQ(calls, 1);
    // Once the sender is gone the filter matches nothing, not every post.
    wanted.reset();
    center.post("N");
    center.post("N", &other);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserverRemovedOrDestroyedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    QObject first;
    auto second = std::make_unique<QObject>();
    int secondCalls = 0;
    NotificationCenter::Token self = 0;
    int selfCalls = 0;
    // Destroys second's context while N is being delivered; second's observer, added later, must
    // then be skipped in this same delivery.
    center.observe("N", &first, [&](const Notification&) { second.reset(); });
    center.observe("N", second.get(), [&](const Notification&) { ++secondCalls; });
    self = center.observe("N", &first, [&](const Notification&) {
        ++selfCalls;
        // Removes itself from its own callback, so the second post must not call it again.
        center.remove(self);
    });
    center.post("N");
    center.post("N");
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(selfCalls, 1);
}

TEST(NotificationCenter, DeliversOnThePostingThread)
{
    NotificationCenter center;
    QObject context;
    QThread* deliveredOn = nullptr;
    center.observe("N", &context, [&](const Notification&) { deliveredOn = QThread::currentThread(); });
    // post runs on a new thread, and the observer must run there rather than on the context's
    // thread.
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post("N"); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_EQ(deliveredOn, worker.get());
}
