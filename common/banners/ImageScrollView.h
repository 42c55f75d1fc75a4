#pragma once

#include "platform/core/time/Timer.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/view/ScrollView.h"

#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <functional>

// A picture carousel: one page per picture URL, a copy of the last picture
// before the first so the pages cycle, page dots, a 3-second timer that
// slides on to the next picture in 0.5 s (waiting while the user drags),
// and a tap callback with the index of the picture shown.
//
// Pictures come through the carousel's own cache: a JPEG file in the
// Documents folder named by the upper-case MD5 of the URL, read and decoded
// off the main thread; a missing one is fetched through the kit's picture
// client (bounded, timed, counted by the HTTP fences), decoded to the
// carousel's size, shown and saved. Only http and https pictures are
// fetched.
//
// Each reloadView starts afresh: the pages, timer, tap handler and picture
// loads of the previous build are dropped. The timer and every load end
// with the carousel.
class ImageScrollView : public kit::View, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    using SelectBlock = std::function<void(int index)>;

    explicit ImageScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~ImageScrollView() override;

    QStringList pics() const { return pics_; }
    void setPics(const QStringList& pics) { pics_ = pics; }
    QStringList textArray() const { return textArray_; }
    void setTextArray(const QStringList& texts) { textArray_ = texts; }
    // Kept only; the dots keep their own colours.
    QColor pageColor() const { return pageColor_; }
    void setPageColor(const QColor& c) { pageColor_ = c; }
    QColor pageSelColor() const { return pageSelColor_; }
    void setPageSelColor(const QColor& c) { pageSelColor_ = c; }

    void reloadView();
    void returnIndex(SelectBlock block) { imgViewSelectBlock_ = std::move(block); }

    kit::ScrollView* imgScrollView() const { return imgScrollView_; }
    kit::PageControl* pageControl() const { return pageControl_; }
    kit::Timer* time() const { return time_; }
    int curIndex() const { return curIndex_; }
    // The image views of the slots, in slot order.
    QList<kit::ImageView*> slotViews() const;

    // The cache.
    static QString md5(const QString& text);
    static QString cachePath(const QString& name);
    // The cache file's picture decoded to cover fit (none: the screen).
    static QImage getImageWithName(const QString& name, QSize fit = {});
    static bool saveImage(const QImage& image, const QString& name);
    void loadImage(const QString& url, kit::ImageView* imageView);

    void setVFrame(int slot, kit::ImageView* imageView) const;
    void setBttonFrame(int slot, QWidget* button) const;

    // The timer's step (public for the curious; the timer calls it).
    void nextImage();

    static constexpr double kInterval = 3.0;
    static constexpr double kSlideDuration = 0.5;

    // kit::ScrollViewDelegate
    void scrollViewWillBeginDragging(kit::ScrollView*) override;
    void scrollViewDidEndDragging(kit::ScrollView*, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ScrollView*) override;

private:
    void addTimer();
    void removeTimer();
    void tapped();
    void clearSlots();
    void cancelLoads();
    void download(const QUrl& url, const QString& name, kit::ImageView* imageView);
    // The device pixels of one page.
    QSize pictureFit() const;
    int count() const { return int(pics_.size()); }

    QStringList pics_;
    QStringList textArray_;
    QColor pageColor_;
    QColor pageSelColor_;
    SelectBlock imgViewSelectBlock_;
    kit::ScrollView* imgScrollView_ = nullptr;
    kit::PageControl* pageControl_ = nullptr;
    QPointer<kit::Timer> time_;
    QMetaObject::Connection tap_;
    QList<QPointer<kit::ImageView>> slots_;
    int curIndex_ = 0;
    int built_ = 0; // pictures of the current build
    quint64 slide_ = 0; // the running slide
    // The downloads of the current build.
    QList<kit::ImageDownloader::Token> loads_;
    quint64 loadBuild_ = 0; // counts the builds whose loads were dropped
};
