#include "content/data/KTZixunViewController.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/view/View.h"

KTZixunViewController::KTZixunViewController(QObject* parent) : kit::ViewController(parent) {}

void KTZixunViewController::viewDidLoad() { view()->setBackgroundColor(kit::Color::whiteColor()); }
