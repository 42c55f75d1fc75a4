/*
 * Waits without blocking. poll checks a readiness test every kLookEvery seconds, through a timer
 * tied to the context object, and runs one follow-up once the test holds or the timeout passes.
 * run builds a walk on top of it: it takes the first Step, waits for it, runs its act and then
 * calls itself on the rest.
 */
#include "demo/DemoSteps.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/controls/ImageView.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

namespace DemoSteps {

namespace {

constexpr double kLookEvery = 0.05;

void poll(QPointer<QObject> context, const QString& what, std::function<bool()> ready, std::function<void()> then,
          std::function<void()> otherwise, std::function<QString()> reached, std::shared_ptr<QElapsedTimer> since,
          double timeout)
{
    if (!context)
        return;
    // An empty ready counts as already holding, so then runs on the first look.
    if (ready && !ready()) {
        if (since->elapsed() <= qint64(timeout * 1000)) {
            kit::Timer::singleShot(kLookEvery, context,
                                   [=] { poll(context, what, ready, then, otherwise, reached, since, timeout); });
            return;
        }
        qWarning().noquote() << "demo: waited in vain for" << (reached ? what + QStringLiteral(": ") + reached() : what);
        if (otherwise) {
            otherwise();
            return;
        }
    }
    // Reached when ready holds, or on a timeout when no otherwise was given.
    then();
}

} // namespace

void waitFor(QObject* context, const QString& what, std::function<bool()> ready, std::function<void()> then,
             double timeout, std::function<void()> otherwise, std::function<QString()> reached)
{
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    poll(context, what, std::move(ready), std::move(then), std::move(otherwise), std::move(reached), since, timeout);
}

void run(QObject* context, QList<Step> steps, std::function<void()> done)
{
    if (steps.isEmpty()) {
        if (done)
            done();
        return;
    }
    const Step step = steps.takeFirst();
    QPointer<QObject> alive(context);
    waitFor(
        context, step.what, step.ready,
        [alive, step, steps, done] {
            if (step.act)
                step.act();
            // If the context is gone by now, the remaining steps and done are dropped without a
            // word.
            if (alive)
                run(alive, steps, done);
        },
        kTimeout,
        [done] {
            // A timed-out step ends the walk. The steps after it are skipped and only done runs.
            if (done)
                done();
        },
        step.reached);
}

bool showsPicture(const kit::ImageView* view)
{
    // A named image is a placeholder, so an image still waiting for its picture fails this check.
    return view && !view->isViewHidden() && !view->image().isNull() && view->image().name().isEmpty();
}

} // namespace DemoSteps
