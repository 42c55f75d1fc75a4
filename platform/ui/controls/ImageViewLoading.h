#pragma once

#include "platform/ui/graphics/Image.h"

#include <QSize>
#include <QSizeF>
#include <QUrl>

#include <functional>

namespace kit {

class ImageLoader;
class ImageView;

// Fills image views from picture URLs through the image cache and
// downloader: the placeholder at once, the picture when it is there. A newer
// request for the same image view replaces the older one, and nothing
// touches an image view that has gone. A picture that fails to load leaves
// the placeholder. The picture is decoded to the view's size as it is when
// the picture comes (the screen's while the view has none).
class ImageViewLoading {
public:
    static void setImage(ImageView* view, const QUrl& url, const Image& placeholder = {});
    // The same with the placeholder named (Image::named), read only when
    // the picture is not at hand: a cell given a picture already loaded
    // does not read its placeholder again.
    static void setImage(ImageView* view, const QUrl& url, const QString& placeholderName);
    static void cancel(ImageView* view);
    // Reads the picture of url ahead, decoded for an image view `points` in
    // size, so that a view of that size given it later has it at hand. It
    // stops with context.
    static void readAhead(const QUrl& url, const QSizeF& points, QObject* context);
    // The device pixels the view shows a picture at (empty: not laid out).
    static QSize pixelSize(const ImageView* view);
    // The loader used (the shared one unless a test sets its own).
    static void setLoader(ImageLoader* loader);
    static ImageLoader* loader();

private:
    static void show(ImageView* view, const QUrl& url, std::function<Image()> placeholder);
};

} // namespace kit
