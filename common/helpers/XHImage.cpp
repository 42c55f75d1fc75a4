/*
 * Images are looked up by name and marked to render in their own colours; the stretchable variant
 * puts its caps at half the size.
 */
#include "common/helpers/XHImage.h"

kit::Image XHImage::originalImageWithImageName(const QString& name)
{
    return kit::Image::named(name).withRenderingMode(kit::Image::RenderingMode::Original);
}

kit::Image XHImage::resizedImage(const QString& name)
{
    const kit::Image image = originalImageWithImageName(name);
    // A missing image is returned unchanged, without stretch caps.
    if (image.isNull())
        return image;
    // The halves are truncated, so a 41×20 image gets caps of 20 and 10.
    return image.stretchable(int(image.size().width() / 2), int(image.size().height() / 2));
}
