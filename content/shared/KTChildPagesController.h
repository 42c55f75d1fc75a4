#pragma once

#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit {
class ScrollView;
}

// A tab screen that shows one of its child screens at a time in a content
// area. A child's view, and with it its set-up, is made the first time it is
// shown; only the child on show gets appearance events.
class KTChildPagesController : public kit::ViewController {
    Q_OBJECT
public:
    // The child on show (nullptr when none).
    kit::ViewController* shownChild() const { return shown_; }

protected:
    explicit KTChildPagesController(QObject* parent = nullptr);

    // Puts `child` (nullptr: nothing) alone into `area`. While the screen is
    // on screen, the child that leaves hears it disappears and the one that
    // comes hears it appears.
    void showChild(kit::ViewController* child, kit::ScrollView* area);

    QList<kit::ViewController*> childrenForAppearance() const override;

private:
    QPointer<kit::ViewController> shown_;
};
