/*
 * Shows a paging carousel of pictures loaded from URLs: reloadView builds one image view per slot
 * in a horizontal scroll view, a repeating timer slides to the next page, and a tap reports the
 * current picture index. With two or more pictures there are n+1 slots, and slot 0 repeats the
 * last picture, so a jump between slot 0 and slot n shows no change. Each picture is decoded on a
 * worker from a Documents cache file named by its URL's MD5, or else downloaded and saved there.
 * The counters loadBuild_ and slide_ let stale callbacks of a replaced build or an interrupted
 * slide do nothing.
 */
#include "common/banners/ImageScrollView.h"

#include "common/helpers/ColorExtensions.h"
#include "platform/core/system/Digest.h"
#include "platform/core/data/Folders.h"
#include "platform/core/time/Guard.h"
#include "platform/core/time/Timer.h"
#include "platform/core/threads/WorkerPool.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ScrollView.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <QSaveFile>
#include <utility>
#include <QUrl>

namespace {
// Only http or https URLs that have a host are loaded; anything else leaves the page blank.
bool fetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

ImageScrollView::ImageScrollView(const QRectF& frame, QWidget* parent)
    : kit::View(frame, parent)
{
    const double w = frame.width(), h = frame.height();
    addSubview(new kit::View(QRectF(0, 0, 1, 1)));

    imgScrollView_ = new kit::ScrollView(QRectF(0, 0, w, h));
    imgScrollView_->setDelegate(this);
    imgScrollView_->setPagingEnabled(true);
    imgScrollView_->setBounces(true);
    imgScrollView_->setShowsHorizontalScrollIndicator(false);
    imgScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(imgScrollView_);

    pageControl_ = new kit::PageControl;
    pageControl_->setFrame(QRectF(0, h - 20, kit::Screen::mainSize().width(), 20));
    pageControl_->setPageIndicatorTintColor(kit::Color::whiteColor());
    pageControl_->setCurrentPageIndicatorTintColor(ColorExtensions::themeColor());
    addSubview(pageControl_);
}

ImageScrollView::~ImageScrollView() { cancelLoads(); }

void ImageScrollView::cancelLoads()
{
    // Bumping loadBuild_ makes pending worker decodes from the earlier build drop their result;
    // downloads are cancelled by token, and the list is left empty.
    ++loadBuild_;
    for (const kit::ImageDownloader::Token token : std::exchange(loads_, {}))
        kit::ImageDownloader::shared()->cancel(token);
}

QList<kit::ImageView*> ImageScrollView::slotViews() const
{
    QList<kit::ImageView*> out;
    for (const auto& v : slots_) {
        if (v)
            out.append(v);
    }
    return out;
}

void ImageScrollView::clearSlots()
{
    // The loads of the previous build are dropped, its pages, tap handler
    // and timer go.
    cancelLoads();
    removeTimer();
    // A running slide stops at its next frame, because its slide number no longer matches.
    ++slide_;
    for (const auto& v : slots_) {
        if (v)
            v->deleteLater();
    }
    slots_.clear();
    disconnect(tap_);
    curIndex_ = 0;
    built_ = 0;
}

void ImageScrollView::reloadView()
{
    // When count() is 0 nothing is rebuilt, so the previous pages and timer stay as they are.
    const int n = count();
    if (n == 0)
        return;
    clearSlots();
    built_ = n;
    const double w = bounds().width();
    // For example, 3 pictures in a 320-point view give 4 slots and a content width of 1280; a
    // single picture gets one slot and no wrap.
    imgScrollView_->setContentSize(QSizeF(n >= 2 ? w * (n + 1) : w, 0));
    const int lastSlot = n >= 2 ? n : 0;
    for (int s = 0; s <= lastSlot; ++s) {
        auto* imageView = new kit::ImageView;
        if (!textArray_.isEmpty() && s <= 3 && s < textArray_.size()) {
            auto* caption = new kit::Label(QStringLiteral("  %1").arg(textArray_.at(s)));
            caption->setFont(kit::Font::system(13));
            caption->setTextColor(kit::Color::whiteColor());
            caption->setFrame(QRectF(0, 130, kit::Screen::mainSize().width(), 40));
            caption->setBackgroundColor(kit::Color::rgb(100, 100, 100, 0.3));
            imageView->addSubview(caption);
        }
        imageView->setClipsToBounds(true);
        // Slot 0 shows the last picture, and slot s shows picture s-1.
        loadImage(s == 0 ? pics_.last() : pics_.at(s - 1), imageView);
        setVFrame(s, imageView);
        imgScrollView_->addSubview(imageView);
        slots_.append(imageView);
    }
    // Starts on slot 1, the first picture, which leaves slot 0 to its left for a backward swipe.
    imgScrollView_->setContentOffset(QPointF(n >= 2 ? w : 0, 0));
    pageControl_->setNumberOfPages(n);
    pageControl_->setCurrentPage(0);
    tap_ = connect(imgScrollView_, &kit::ScrollView::didTap, this, [this] { tapped(); });
    addTimer();
}

void ImageScrollView::setVFrame(int slot, kit::ImageView* imageView) const
{
    const QSizeF s = bounds().size();
    imageView->setFrame(QRectF(slot * s.width(), 0, s.width(), s.height()));
}

void ImageScrollView::setBttonFrame(int slot, QWidget* button) const
{
    const QSizeF s = bounds().size();
    if (auto* v = qobject_cast<kit::View*>(button))
        v->setFrame(QRectF(slot * s.width(), 0, s.width(), s.height()));
    else if (button)
        button->setGeometry(QRectF(slot * s.width(), 0, s.width(), s.height()).toRect());
}

void ImageScrollView::addTimer()
{
    // A single picture never slides. Removing the old timer first keeps at most one timer running.
    if (built_ == 1)
        return;
    removeTimer();
    time_ = kit::Timer::repeating(kInterval, this, [this] { nextImage(); }, kit::RunLoopMode::Default);
}

void ImageScrollView::removeTimer()
{
    if (time_) {
        time_->invalidate();
        time_->deleteLater();
    }
    time_ = nullptr;
}

void ImageScrollView::nextImage()
{
    const int n = built_;
    if (n < 2)
        return;
    int target = 0;
    // Picture curIndex_ is shown in slot curIndex_+1. For example, with 3 pictures, from picture 1
    // the slide goes to slot 3; from picture 2, curIndex_ returns to 0 and the slide goes to slot
    // 1.
    if (curIndex_ == n - 1) {
        pageControl_->setCurrentPage(0);
        curIndex_ = 0;
        target = 1;
    } else {
        pageControl_->setCurrentPage(pageControl_->currentPage() + 1);
        ++curIndex_;
        target = curIndex_ + 1;
    }
    const QPointF from = imgScrollView_->contentOffset();
    const QPointF to(target * imgScrollView_->bounds().width(), 0);
    // Each slide gets its own number. A drag, a rebuild or the next slide bumps slide_, after
    // which the old slide's frames and completion do nothing.
    const quint64 slide = ++slide_;
    QPointer<kit::ScrollView> pager(imgScrollView_);
    kit::Animation::animateProgress(
        this, kSlideDuration, 0, kit::Animation::Curve::EaseInOut,
        [this, pager, from, to, slide](double t) {
            // The curve's end can fall a hair short of 1: the last frame lands on the slot.
            if (pager && slide == slide_)
                pager->setContentOffset(t > 0.999999 ? to : from + (to - from) * t);
        },
        [this, slide, n, to](bool) {
            if (slide != slide_)
                return;
            if (curIndex_ == n - 1)
                imgScrollView_->setContentOffset(QPointF(0, 0));
        });
}

void ImageScrollView::scrollViewWillBeginDragging(kit::ScrollView*)
{
    ++slide_; // a running slide gives way to the finger
    removeTimer();
}

void ImageScrollView::scrollViewDidEndDragging(kit::ScrollView*, bool) { addTimer(); }

void ImageScrollView::scrollViewDidEndDecelerating(kit::ScrollView* view)
{
    const int n = built_;
    if (n == 1 || n == 0)
        return;
    // Offsets within half a point count as the slot (a slide's last frame
    // may stop a hair short of it).
    const auto at = [](double a, double b) { return std::abs(a - b) < 0.5; };
    const double width = view->bounds().width();
    const double x = view->contentOffset().x();
    // Slots 0 and n both show the last picture: landing on slot n jumps to slot 0, and landing on
    // slot 0 jumps to slot n, so swiping can go on in either direction.
    if (at(x, n * width))
        view->setContentOffset(QPointF(0, 0));
    else if (at(x, 0))
        view->setContentOffset(QPointF(n * width, 0));
    const double offset = view->contentOffset().x();
    for (int s = 0; s <= n; ++s) {
        if (at(offset, s * bounds().width())) {
            // The slot gives the picture index. For example, with 3 pictures, offset 2w is slot 2,
            // which is picture 1; slot 0 stands for the last picture, 2.
            curIndex_ = s == 0 ? n - 1 : s - 1;
            pageControl_->setCurrentPage(curIndex_);
        }
    }
}

void ImageScrollView::tapped()
{
    if (imgViewSelectBlock_)
        imgViewSelectBlock_(curIndex_);
}

// The upper-case MD5 hex of the URL text names the cache file, so each distinct URL string maps to
// one file.
QString ImageScrollView::md5(const QString& text) { return kit::Digest::md5HexUpper(text); }

QString ImageScrollView::cachePath(const QString& name) { return QDir(kit::Folders::documents()).filePath(name); }

QImage ImageScrollView::getImageWithName(const QString& name, QSize fit)
{
    // Decodes on the calling thread, to fit, within the downloader's byte bound for a picture.
    return kit::ImageDecoder::decodeStoredFile(cachePath(name), fit, kit::ImageDownloader::kMaxPictureBytes).image;
}

bool ImageScrollView::saveImage(const QImage& image, const QString& name)
{
    // QSaveFile writes to a temporary file and replaces the cache file only on commit, so a failed
    // write leaves any earlier file untouched.
    QSaveFile file(cachePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Converted to RGB32 because JPEG holds no alpha; saved at quality 50.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&file, "JPEG", 50))
        return false;
    return file.commit();
}

QSize ImageScrollView::pictureFit() const
{
    // The bounds in device pixels, at least 1x1: for example, 320x160 points at scale 2 give
    // 640x320.
    return (bounds().size() * kit::Screen::scale()).toSize().expandedTo(QSize(1, 1));
}

void ImageScrollView::loadImage(const QString& urlText, kit::ImageView* imageView)
{
    imageView->setBorderWidth(0.3);
    imageView->setBorderColor(kit::Color::rgb(239, 239, 244));
    const QUrl url(urlText, QUrl::StrictMode);
    if (!fetchable(url))
        return;
    const QString name = md5(urlText);
    const QString path = cachePath(name);
    if (!QFileInfo::exists(path)) {
        download(url, name, imageView);
        return;
    }
    // The cache file is read and decoded on a worker, to the carousel's
    // size; the page shows nothing until its picture has come back to the
    // main thread. A file that does not decode, or is no regular file within
    // a picture's bound, counts as missing.
    const quint64 build = loadBuild_;
    auto show = kit::guardOnMain(imageView, [this, imageView, url, name, build](const QImage& image) {
        if (build != loadBuild_)
            return; // a later build has replaced this page
        if (image.isNull())
            download(url, name, imageView);
        else
            imageView->setImage(kit::Image(image));
    });
    // The fit is read here on the main thread; the worker only decodes the file.
    kit::WorkerPool::start([show, path, fit = pictureFit()] {
        show(kit::ImageDecoder::decodeStoredFile(path, fit, kit::ImageDownloader::kMaxPictureBytes).image);
    });
}

void ImageScrollView::download(const QUrl& url, const QString& name, kit::ImageView* imageView)
{
    // Through the kit's picture client, bounded in bytes and time, decoded
    // to the carousel's size, shown and saved.
    const kit::ImageDownloader::Token token = kit::ImageDownloader::shared()->download(
        url, imageView,
        [imageView, name](const kit::ImageDownloader::Result& result) {
            if (result.image.isNull())
                return;
            imageView->setImage(kit::Image(result.image));
            // The save's result is ignored: the picture is already on screen, and without a cache
            // file the next build downloads it again.
            saveImage(result.image, name);
        },
        [this] { return pictureFit(); });
    if (token != 0)
        loads_.append(token);
}
