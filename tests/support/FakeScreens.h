#pragma once

#include "common/helpers/ScreenFactory.h"
#include "platform/ui/view/ViewController.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

// Stands in for the screens other folders open while it is installed: a
// screen given a name comes out as a plain screen of that name, one given a
// maker from the maker, one given nothing from the factory installed before
// (the application's). Installs itself when made; the one before comes back
// when it goes.
class FakeScreens : public ScreenFactory {
public:
    using Maker = std::function<std::unique_ptr<kit::ViewController>()>;
    using PageMaker = std::function<std::unique_ptr<kit::ViewController>(const QString& url)>;

    FakeScreens() : before_(ScreenFactory::installed()) { ScreenFactory::install(this); }
    ~FakeScreens() override
    {
        if (ScreenFactory::installed() == this)
            ScreenFactory::install(before_);
    }
    FakeScreens(const FakeScreens&) = delete;
    FakeScreens& operator=(const FakeScreens&) = delete;

    // Installs it again (after a launch installed the application's).
    void reinstall() { ScreenFactory::install(this); }

    void set(Screen screen, Maker maker) { makers_.insert(screen, std::move(maker)); }
    void name(Screen screen, const QString& name)
    {
        set(screen, [name] {
            auto vc = std::make_unique<kit::ViewController>();
            vc->setObjectName(name);
            return vc;
        });
    }
    void setPages(PageMaker pages) { pages_ = std::move(pages); }

    std::unique_ptr<kit::ViewController> make(Screen screen) override
    {
        if (auto it = makers_.constFind(screen); it != makers_.constEnd())
            return (*it)();
        return before_ ? before_->make(screen) : nullptr;
    }
    std::unique_ptr<kit::ViewController> webPage(const QString& url) override
    {
        if (pages_)
            return pages_(url);
        return before_ ? before_->webPage(url) : nullptr;
    }

private:
    ScreenFactory* before_;
    QHash<Screen, Maker> makers_;
    PageMaker pages_;
};
