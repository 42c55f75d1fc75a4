#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <functional>

namespace kit {
class ImageView;
}

// The demo's walks go one step after another, each once what the step
// before brought about has come (a screen shown, a reply in, a page
// loaded), never after a fixed time: on a loaded machine a walk only takes
// longer, and no picture shows a screen that came too early or too late.
namespace DemoSteps {

struct Step {
    QString what;                // what the step waits for, for the log
    std::function<bool()> ready; // holds once it has come (none: at once)
    std::function<void()> act;   // then this runs
    // What had come instead, told when `ready` never holds (none: nothing
    // more than `what`).
    std::function<QString()> reached = {};
};

// Seconds a step waits for its `ready` before the walk goes on without it
// (and says so).
constexpr double kTimeout = 90.0;

// Runs `then` once `ready` holds, looking every 50 ms while `context`
// lives; after `timeout` seconds without it, writes "demo: waited in vain
// for <what>" (and ": <reached>" when given) and runs `otherwise`, or `then`
// all the same when there is none.
void waitFor(QObject* context, const QString& what, std::function<bool()> ready, std::function<void()> then,
             double timeout = kTimeout, std::function<void()> otherwise = {},
             std::function<QString()> reached = {});

// Runs the steps in order, each once its `ready` holds, then `done`; a
// step whose `ready` does not come ends the walk there (then `done`).
void run(QObject* context, QList<Step> steps, std::function<void()> done = {});

// The image view shows the picture it was given to load, not the
// placeholder that stands in until it comes (placeholders are the
// application's own named pictures; a loaded picture has no name).
bool showsPicture(const kit::ImageView* view);

// Every cell of type Cell among `cells` (other cells aside) shows the
// picture `picture` picks for it; a cell it picks none for (nullptr) has
// none to wait for.
template<typename Cell, typename Cells, typename Pick>
bool everyShowsPicture(const Cells& cells, Pick picture)
{
    return std::all_of(cells.begin(), cells.end(), [&picture](auto* c) {
        auto* cell = qobject_cast<Cell*>(c);
        const kit::ImageView* view = cell ? picture(cell) : nullptr;
        return !view || showsPicture(view);
    });
}

} // namespace DemoSteps
