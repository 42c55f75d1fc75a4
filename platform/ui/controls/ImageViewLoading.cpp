/*
 * Routes image view requests to an ImageLoader, which is the shared one unless setLoader installed
 * another. show passes loadInto three callbacks: one to set the placeholder, one to set the
 * picture, and one to report the view's current pixel size. The loader can therefore decode at the
 * size the view has when the picture comes.
 */
#include "platform/ui/controls/ImageViewLoading.h"

#include "platform/net/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"

#include <QPointer>

namespace kit {

namespace {
QPointer<ImageLoader> customLoader;
bool useCustom = false;
}

void ImageViewLoading::setLoader(ImageLoader* loader)
{
    customLoader = loader;
    // The flag is kept apart from the pointer. After a custom loader is set and then destroyed,
    // loader() returns null rather than the shared one. Passing null restores the shared loader.
    useCustom = loader != nullptr;
}

ImageLoader* ImageViewLoading::loader()
{
    return useCustom ? customLoader.data() : ImageLoader::shared();
}

void ImageViewLoading::setImage(ImageView* view, const QUrl& url, const Image& placeholder)
{
    // The placeholder image is captured by value in the callback.
    show(view, url, [placeholder] { return placeholder; });
}

void ImageViewLoading::setImage(ImageView* view, const QUrl& url, const QString& placeholderName)
{
    // The named image is read only when the callback runs, not here.
    show(view, url, [placeholderName] { return Image::named(placeholderName); });
}

void ImageViewLoading::show(ImageView* view, const QUrl& url, std::function<Image()> placeholder)
{
    ImageLoader* l = loader();
    // Without a view or a loader, nothing happens.
    if (!view || !l)
        return;
    // Both functions only ever run while the view lives (the placeholder's
    // inside loadInto, the picture's dropped by the loader with the view).
    l->loadInto(
        view, url, [view, placeholder = std::move(placeholder)] { view->setImage(placeholder()); },
        [view](const QImage& picture) { view->setImage(Image(picture)); }, [view] { return pixelSize(view); });
}

namespace {
QSize pixelsFor(const QSizeF& points)
{
    if (points.isEmpty())
        return {};
    // Points are scaled and rounded to whole pixels, with at least 1x1. Example: 100x50 points at
    // scale 2 give 200x100, and 0.2x10 gives 1x20.
    return (points * Screen::scale()).toSize().expandedTo(QSize(1, 1));
}
} // namespace

void ImageViewLoading::readAhead(const QUrl& url, const QSizeF& points, QObject* context)
{
    ImageLoader* l = loader();
    // An empty URL is ignored. The pixel size is fixed when the call is made.
    if (l && !url.isEmpty())
        l->load(url, context, {}, [pixels = pixelsFor(points)] { return pixels; });
}

QSize ImageViewLoading::pixelSize(const ImageView* view)
{
    return pixelsFor(view ? view->bounds().size() : QSizeF());
}

void ImageViewLoading::cancel(ImageView* view)
{
    // The loader drops the view's pending request.
    if (ImageLoader* l = loader())
        l->cancelFor(view);
}

} // namespace kit
