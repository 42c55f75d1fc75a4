#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>


// A text field with an icon on its left (always shown): the icon's image
// stretched from its centre, in a box as wide as the image plus 10 and as
// high as the image, centred. The text sits vertically centred after it; a
// clear button shows while editing.
class JXSearchBar : public kit::TextField {
    Q_OBJECT
public:
    explicit JXSearchBar(QWidget* parent = nullptr);

    // Replaces the icon with the named image, stretched the same way; the
    // icon's box keeps the size it was given at construction.
    void setIconName(const QString& name);

protected:
    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> icon_;
    QSizeF iconSize_;
};
