#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kit {

// The picture of a live player: paints the newest frame over black, fitted
// into the view with its aspect kept (or filling it, cropped). The player
// hands it pictures already at the size they are shown at (see shownSize),
// so painting one is a plain copy; a picture of another size (made before
// the view changed size) is scaled until the next one comes. With
// "resizes with parent" on, the view keeps its margins to its parent widget
// when the parent is resized, so a view set to the parent's bounds follows
// it in width and height.
class LivePlayerView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { AspectFit, AspectFill };

    explicit LivePlayerView(QWidget* parent = nullptr);
    ~LivePlayerView() override;

    void setFrame(const QImage& frame, double displayAspect = 0);
    QImage frame() const { return frame_; }
    bool hasFrame() const { return !frame_.isNull(); }
    quint64 framesShown() const { return framesShown_; }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return mode_; }
    void setResizesWithParent(bool on);
    bool resizesWithParent() const { return resizesWithParent_; }

    // Where the picture lands inside the view.
    QRectF pictureRect() const;

    // The size in device pixels the view shows pictures at (empty while it
    // has none), and whether it fills it, cropping the picture.
    QSize shownSize() const;
    bool fills() const { return mode_ == ContentMode::AspectFill; }

signals:
    // shownSize, fills or the device pixel ratio changed.
    void shownSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParent();

    QImage frame_;
    double displayAspect_ = 0;
    quint64 framesShown_ = 0;
    ContentMode mode_ = ContentMode::AspectFit;
    bool resizesWithParent_ = true;
    QPointer<QWidget> watched_;
    QSize parentSize_;
    qreal paintedRatio_ = 1;
};

} // namespace kit
