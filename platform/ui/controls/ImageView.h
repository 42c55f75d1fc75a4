#pragma once

#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/View.h"

#include <memory>

namespace kit {

class VectorImage;

// Shows an image. Like a label it takes no touches unless switched on.
class ImageView : public View {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, Bottom, Left, Right };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const Image& image, QWidget* parent = nullptr);

    Image image() const { return image_; }
    void setImage(const Image& image);
    // Shows a picture drawn off the main thread once it is drawn (nothing
    // until then), holding it for as long as the view shows it.
    void setImage(std::shared_ptr<VectorImage> picture);

    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    // Where the image lands in the view for a content mode (view coordinates).
    static QRectF imageRect(ContentMode mode, const QSizeF& imageSize, const QRectF& bounds);
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    Image image_;
    std::shared_ptr<VectorImage> vector_;
    ContentMode mode_ = ContentMode::ScaleToFill;
};

} // namespace kit
