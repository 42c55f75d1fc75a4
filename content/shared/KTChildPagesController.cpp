/*
 * Swaps the child shown in a content area. Appearance events are sent only while this page is on
 * screen and the child actually changes. childrenForAppearance gives the base only the child on
 * show, so the others hear nothing of this page appearing.
 */
#include "content/shared/KTChildPagesController.h"

#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/View.h"

KTChildPagesController::KTChildPagesController(QObject* parent) : kit::ViewController(parent) {}

void KTChildPagesController::showChild(kit::ViewController* child, kit::ScrollView* area)
{
    const bool onScreen = isAppeared();
    QPointer<kit::ViewController> previous = shown_;
    // Showing the same child again takes its view off and puts it back, but sends no events.
    const bool changes = previous != child;
    if (previous && changes && onScreen)
        previous->beginAppearanceTransition(false, false);
    // Every subview of the area is removed, not only the previous child's view.
    for (kit::View* v : area->subviews())
        v->removeFromSuperview();
    if (previous && changes && onScreen)
        previous->endAppearanceTransition();
    shown_ = child;
    if (!child)
        return;

    kit::View* childView = child->view(); // the first time, this sets the child up
    childView->setFrame(area->bounds());
    area->addSubview(childView);
    childView->show();
    if (onScreen && changes) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
}

QList<kit::ViewController*> KTChildPagesController::childrenForAppearance() const
{
    if (shown_)
        return {shown_.data()};
    return {};
}
