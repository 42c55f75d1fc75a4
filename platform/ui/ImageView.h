#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace kit {

// Shows an image. Like a label it takes no touches unless switched on.
class ImageView : public View {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, Bottom, Left, Right };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const Image& image, QWidget* parent = nullptr);

    Image image() const { return image_; }
    void setImage(const Image& image);

    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    // Where the image lands in the view for a content mode (view coordinates).
    static QRectF imageRect(ContentMode mode, const QSizeF& imageSize, const QRectF& bounds);
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    Image image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
};

} // namespace kit
