/*
 * Loads a URL's image into an ImageView through either the shared ImageLoader or one set with
 * setLoader. The loader calls back with each picture to apply and asks for the view's size in
 * device pixels.
 */
#include "platform/ui/ImageViewLoading.h"

#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <QPointer>

namespace kit {

namespace {
QPointer<ImageLoader> customLoader;
// Kept apart from customLoader so that, once a set loader is destroyed, loader() returns null
// rather than falling back to the shared one.
bool useCustom = false;
}

void ImageViewLoading::setLoader(ImageLoader* loader)
{
    customLoader = loader;
    useCustom = loader != nullptr;
}

ImageLoader* ImageViewLoading::loader()
{
    return useCustom ? customLoader.data() : ImageLoader::shared();
}

void ImageViewLoading::setImage(ImageView* view, const QUrl& url, const Image& placeholder)
{
    ImageLoader* l = loader();
    if (!view || !l)
        return;
    // The apply function only ever runs while the view lives (the loader
    // drops it with the view).
    l->loadInto(
        view, url, placeholder.image(),
        [view, placeholder](const QImage& picture) {
            // When the loader hands back the placeholder's own picture, the original Image is
            // reused as given.
            if (picture.cacheKey() == placeholder.image().cacheKey())
                view->setImage(placeholder);
            else
                view->setImage(Image(picture));
        },
        [view] { return pixelSize(view); });
}

QSize ImageViewLoading::pixelSize(const ImageView* view)
{
    const QSizeF points = view ? view->bounds().size() : QSizeF();
    if (points.isEmpty())
        return {};
    // Example: 40x30 points at scale 2 give 80x60 pixels; a tiny nonzero size never rounds down to
    // zero.
    return (points * Screen::scale()).toSize().expandedTo(QSize(1, 1));
}

void ImageViewLoading::cancel(ImageView* view)
{
    if (ImageLoader* l = loader())
        l->cancelFor(view);
}

} // namespace kit
