/*
 * load() looks up the URL text in the memory cache, then the disk cache, at the size Fit gives
 * now. Only then does it ask the downloader, and it stores a downloaded picture back in the cache.
 * loadInto() ties a load to a target object: targetGeneration_ numbers each call per target so
 * only the newest completion applies, and targetLoads_ keeps the running token so that it can be
 * cancelled.
 */
#include "platform/net/ImageLoader.h"

#include "platform/core/time/Guard.h"

#include <QPointer>

#include <memory>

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
        // Fit is called here for the cache lookup, and again by the downloader once the bytes have
        // come, so a view may be asked twice.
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
    // A QPointer, so a picture arriving after the cache has been destroyed is only handed to the
    // completion.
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
    // The downloader refused the URL (invalid, or not http or https), so the failure is reported
    // before returning.
    if (token == 0 && completion)
        completion(QImage(), Source::None);
    return token;
}

void ImageLoader::loadInto(QObject* target, const QUrl& url, const QImage& placeholder,
                           std::function<void(const QImage&)> apply, Fit fit)
{
    auto show = apply ? std::function<void()>([apply, placeholder] { apply(placeholder); }) : std::function<void()>();
    loadInto(target, url, std::move(show), std::move(apply), std::move(fit));
}

void ImageLoader::loadInto(QObject* target, const QUrl& url, std::function<void()> showPlaceholder,
                           std::function<void(const QImage&)> apply, Fit fit)
{
    if (!target)
        return;
    cancelFor(target);
    // The destroyed hook is connected once per target; later calls find its generation entry and
    // skip it.
    if (!targetGeneration_.contains(target)) {
        connect(target, &QObject::destroyed, this, [this, target] {
            cancelFor(target);
            targetGeneration_.remove(target);
        });
    }
    const quint64 generation = nextGeneration_++;
    targetGeneration_.insert(target, generation);

    // A picture at hand completes inside load(); only one that is not needs
    // its placeholder, which is then made and shown before load returns.
    auto atHand = std::make_shared<bool>(false);
    const Token token = load(url, target, guard(target, [this, target, generation, apply, atHand](const QImage& image, Source) {
        if (targetGeneration_.value(target) != generation)
            return;
        targetLoads_.remove(target);
        if (!image.isNull()) {
            *atHand = true;
            if (apply)
                apply(image);
        }
    }), std::move(fit));
    // This changes only if apply(), run synchronously from a cache hit, started a newer loadInto
    // for this target; that call's token and placeholder then take over.
    if (targetGeneration_.value(target) != generation)
        return;
    if (token != 0)
        targetLoads_.insert(target, token);
    // Example: a disk hit sets atHand before load returns, so no placeholder is shown, while a
    // refused URL completes with a null picture and the placeholder is shown.
    if (!*atHand && showPlaceholder)
        showPlaceholder();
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
    // Every token was just cancelled; the generations stay, so the destroyed hooks remain
    // connected and are not added twice.
    targetLoads_.clear();
}

} // namespace kit
