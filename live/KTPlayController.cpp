/*
 * Sets up the viewer screen's base view with a black background.
 */
#include "live/KTPlayController.h"

#include "platform/ui/View.h"

KTPlayController::KTPlayController(QObject* parent) : kit::ViewController(parent) {}

void KTPlayController::viewDidLoad() { view()->setBackgroundColor(Qt::black); }
