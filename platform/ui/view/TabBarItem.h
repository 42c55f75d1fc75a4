#pragma once

#include "platform/ui/graphics/Image.h"

#include <QColor>
#include <QObject>

namespace kit {

// A screen's entry in a tab bar. The normal image is drawn as a template in
// the bar's grey unless it is marked original; the selected image in the
// bar's tint unless marked original (then in its own colours).
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    Image image() const { return image_; }
    void setImage(const Image& image);
    Image selectedImage() const { return selectedImage_.isNull() ? image_ : selectedImage_; }
    void setSelectedImage(const Image& image);
    // Title colours; invalid: the bar's defaults.
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);
    QColor selectedTitleColor() const { return selectedTitleColor_; }
    void setSelectedTitleColor(const QColor& color);
    QString badgeValue() const { return badge_; }

signals:
    void changed();

private:
    QString title_;
    Image image_;
    Image selectedImage_;
    QColor titleColor_;
    QColor selectedTitleColor_;
    QString badge_;
};

} // namespace kit
