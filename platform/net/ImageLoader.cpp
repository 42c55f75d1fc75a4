#include "platform/net/ImageLoader.h"

#include "platform/core/Guard.h"

#include <QPointer>

namespace kit {

ImageLoader* ImageLoader::shared()
{
    static ImageLoader* loader = new ImageLoader(ImageCache::shared(), ImageDownloader::shared());
    return loader;
}

ImageLoader::ImageLoader(ImageCache* cache, ImageDownloader* downloader, QObject* parent)
    : QObject(parent), cache_(cache), downloader_(downloader)
{
}

ImageLoader::Token ImageLoader::load(const QUrl& url, QObject* context, Completion completion, Fit fit)
{
    const QString key = url.toString();
    if (!key.isEmpty()) {
        const QSize size = fit ? fit() : QSize();
        QImage found = cache_->imageFromMemory(key, size);
        if (!found.isNull()) {
            if (completion)
                completion(found, Source::Memory);
            return 0;
        }
        found = cache_->imageFromDisk(key, size);
        if (!found.isNull()) {
            if (completion)
                completion(found, Source::Disk);
            return 0;
        }
    }
    QPointer<ImageCache> cache = cache_;
    const Token token = downloader_->download(
        url, context,
        [cache, key, completion](const ImageDownloader::Result& result) {
            if (!result.image.isNull() && cache)
                cache->storeInBackground(result.image, result.data, key, result.reduced);
            if (completion)
                completion(result.image, result.image.isNull() ? Source::None : Source::Network);
        },
        std::move(fit));
    if (token == 0 && completion)
        completion(QImage(), Source::None);
    return token;
}

void ImageLoader::loadInto(QObject* target, const QUrl& url, const QImage& placeholder,
                           std::function<void(const QImage&)> apply, Fit fit)
{
    if (!target)
        return;
    cancelFor(target);
    if (!targetGeneration_.contains(target)) {
        connect(target, &QObject::destroyed, this, [this, target] {
            cancelFor(target);
            targetGeneration_.remove(target);
        });
    }
    const quint64 generation = nextGeneration_++;
    targetGeneration_.insert(target, generation);
    if (apply)
        apply(placeholder);

    const Token token = load(url, target, guard(target, [this, target, generation, apply](const QImage& image, Source) {
        if (targetGeneration_.value(target) != generation)
            return;
        targetLoads_.remove(target);
        if (!image.isNull() && apply)
            apply(image);
    }), std::move(fit));
    if (token != 0 && targetGeneration_.value(target) == generation)
        targetLoads_.insert(target, token);
}

void ImageLoader::cancelFor(QObject* target)
{
    const Token token = targetLoads_.take(target);
    if (token != 0)
        downloader_->cancel(token);
}

void ImageLoader::handleMemoryWarning()
{
    cache_->clearMemory();
    downloader_->cancelAll();
    targetLoads_.clear();
}

} // namespace kit
