#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kit {
class BarButtonItem;
}

// The two bar-button factories behind every back button, menu button and
// text button of the navigation bars.
class JXBarButtonItem {
public:
    using Action = std::function<void()>;
    enum class Style { Plain, Done };

    // A custom button showing the normal image, and the highlighted image
    // while pressed (both in their own colours), as large as its image; the
    // action fires on touch-down while `target` lives.
    static kit::BarButtonItem* itemWithImageName(const QString& imageName, const QString& highImageName,
                                                 QObject* target, Action action);
    // A custom button with the title in white (light grey when highlighted or
    // disabled), 14-pt system font, sized to fit; the action fires on
    // touch-up-inside while `target` lives. The style is not used.
    static kit::BarButtonItem* itemWithTitle(const QString& title, Style style, QObject* target, Action action);
};
