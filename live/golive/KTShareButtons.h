#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

namespace kit {
class Button;
class View;
}

// The buttons the pre-live and the summary screens share: the row of share
// targets and the wide outlined button at the bottom.
class KTShareButtons {
public:
    // The colour of the outlined button's title and border.
    static QColor teal() { return QColor(25, 203, 190); }

    // A share target added to parent: the images "anchor_<name>_nomal" and,
    // selected, "anchor_<name>_select"; a tap calls onTap (bound to context).
    static kit::Button* shareButton(kit::View* parent, int tag, const QString& name, QObject* context,
                                    std::function<void(kit::Button*)> onTap);

    // A clear button with a teal title and a round teal border; a tap calls
    // onTap (bound to context). The caller places it.
    static kit::Button* outlinedButton(const QString& title, QObject* context,
                                       std::function<void(kit::Button*)> onTap);
};
