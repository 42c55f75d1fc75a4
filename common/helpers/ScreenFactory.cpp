/*
 * One process-wide factory pointer is kept, and each create request is forwarded to it; the result
 * is nullptr when none is installed.
 */
#include "common/helpers/ScreenFactory.h"

#include "platform/ui/view/ViewController.h"

namespace {
// A function-local static starts as nullptr and is returned by reference so that install can
// overwrite it.
ScreenFactory*& current()
{
    static ScreenFactory* factory = nullptr;
    return factory;
}
} // namespace

ScreenFactory* ScreenFactory::installed() { return current(); }

void ScreenFactory::install(ScreenFactory* factory) { current() = factory; }

std::unique_ptr<kit::ViewController> ScreenFactory::create(Screen screen)
{
    return current() ? current()->make(screen) : nullptr;
}

std::unique_ptr<kit::ViewController> ScreenFactory::createWebPage(const QString& url)
{
    return current() ? current()->webPage(url) : nullptr;
}
