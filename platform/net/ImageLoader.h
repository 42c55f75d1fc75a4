#pragma once

#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <functional>

namespace kit {

// Pictures by URL through the cache and the downloader: memory, then disk,
// then the network; a downloaded picture is kept in both caches under the
// URL text (its bytes on disk, the picture as decoded in memory). A picture
// is decoded to the size asked for (device pixels, asked when it is
// decoded; none: the screen), never larger. Main thread only.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Memory, Disk, Network };
    using Completion = std::function<void(const QImage& image, Source source)>;
    using Token = quint64;
    using Fit = ImageDownloader::Fit;

    static ImageLoader* shared();
    ImageLoader(ImageCache* cache, ImageDownloader* downloader, QObject* parent = nullptr);

    ImageCache* cache() const { return cache_; }
    ImageDownloader* downloader() const { return downloader_; }

    // A cached picture completes at once, before load returns (answering 0);
    // otherwise the download's token. A failed download completes with a
    // null picture and Source::None. Nothing completes once context is gone.
    Token load(const QUrl& url, QObject* context, Completion completion, Fit fit = {});
    void cancel(Token token) { downloader_->cancel(token); }

    // Fills `target` through apply(picture) with the picture of url once it
    // is there; until then showPlaceholder() shows what stands in for it. A
    // picture at hand (in memory or on disk) is applied at once and no
    // placeholder is shown or made. A newer call for the same target
    // supersedes the older one (whose download is cancelled), and nothing is
    // applied after the target has gone. A failed load leaves the
    // placeholder.
    void loadInto(QObject* target, const QUrl& url, std::function<void()> showPlaceholder,
                  std::function<void(const QImage&)> apply, Fit fit = {});
    // The same with a placeholder picture, shown through apply.
    void loadInto(QObject* target, const QUrl& url, const QImage& placeholder,
                  std::function<void(const QImage&)> apply, Fit fit = {});
    // Cancels the load running for target, if any.
    void cancelFor(QObject* target);

    // A memory warning: the memory cache is emptied and every download stops.
    void handleMemoryWarning();

private:
    ImageCache* cache_;
    ImageDownloader* downloader_;
    QHash<QObject*, Token> targetLoads_;
    QHash<QObject*, quint64> targetGeneration_;
    quint64 nextGeneration_ = 1;
};

} // namespace kit
