#include "content/data/KTZixunViewController.h"

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

KTZixunViewController::KTZixunViewController(QObject* parent) : kit::ViewController(parent) {}

void KTZixunViewController::viewDidLoad() { view()->setBackgroundColor(kit::Color::whiteColor()); }
