/*
 * Runs a picture picker that gets one image from live camera frames, from an installed file
 * chooser, or from a grid of library thumbnails built inside its own view, then optionally lets
 * the user place a square crop before handing both images to the delegate. A non-null picked_ is
 * the single flag for crop mode, and the preview, the crop box and the three buttons are switched
 * on and off around it. The camera callback runs off the main thread and shares only the
 * mutex-guarded Frame with the controller. viewDidLoad must build the controls before
 * viewDidAppear starts a source, and viewWillDisappear tears the source and state down so the next
 * appearance starts fresh.
 */
#include "platform/media/library/ImagePickerController.h"

#include "platform/core/time/Guard.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/time/Timer.h"
#include "platform/media/engine/CaptureVideoSource.h"
#include "platform/media/library/PhotoLibrary.h"
#include "platform/net/ImageDecoder.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/TapRecognizer.h"

#include <QFileInfo>
#include <QImageReader>

namespace kit {

namespace {

// A function-local static read from the environment on first use only; setCameraAvailable
// overwrites it afterwards, and every picker in the process shares the value.
bool& cameraSwitch()
{
    static bool available = qEnvironmentVariable("VELTORA_CAMERA") != QLatin1String("none");
    return available;
}

// Shared by all pickers; while it holds no callable, chooseFile falls back to the built-in library
// grid.
ImagePickerController::FileChooser& fileChooser()
{
    static ImagePickerController::FileChooser chooser;
    return chooser;
}

Button* barButton(const QString& title)
{
    auto* b = new Button(Button::Type::Custom);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setFont(Font::system(17));
    return b;
}

} // namespace

// The default cancel path dismisses the picker with animation.
void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController* picker)
{
    picker->dismissViewController(true);
}

// frame_ exists from construction, so currentFrame can lock it before any camera has started.
ImagePickerController::ImagePickerController(QObject* parent)
    : ViewController(parent), frame_(std::make_shared<Frame>())
{
}

// Stops capture before the members are destroyed.
ImagePickerController::~ImagePickerController() { stopCamera(); }

// The photo library is reported available unconditionally; the camera depends only on the shared
// switch.
bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    return type == SourceType::PhotoLibrary || cameraSwitch();
}

void ImagePickerController::setCameraAvailable(bool available) { cameraSwitch() = available; }

void ImagePickerController::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

// Cheap checks run before any decode, and each failure returns a null image. An 8000×6000 photo
// gives 48,000,000 pixels, which is above kMaxPixels, so it is refused from its header alone.
QImage ImagePickerController::readPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxFileBytes)
        return {};
    QImageReader reader(path);
    // The format comes from the bytes rather than the extension, so a renamed file is judged by
    // what it really holds.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        return {};
    const QSize size = reader.size();
    // The width is widened to qint64 before multiplying, so a huge header size cannot overflow
    // int.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    // No larger than a phone's picker hands back: a 6000-px photo is read at
    // kMaxPickedSide, not held whole through the crop and the upload.
    return ImageDecoder::decodeFile(path, QSize(kMaxPickedSide, kMaxPickedSide), kMaxPixels * 4).image;
}

void ImagePickerController::viewDidLoad()
{
    const QSizeF screen = Screen::mainSize();
    view()->setBackgroundColor(Qt::black);
    auto* preview = new ImageView;
    // The preview fills the area between 60 points from the top and 100 from the bottom; the
    // button row sits in that bottom margin.
    preview->setFrame(QRectF(0, 60, screen.width(), screen.height() - 160));
    preview->setContentMode(ImageView::ContentMode::AspectFit);
    view()->addSubview(preview);
    preview_ = preview;

    auto* box = new View;
    box->setBorderColor(Qt::white);
    box->setBorderWidth(2);
    // The box ignores touches, so a tap passes through to the preview's recognizer.
    box->setUserInteractionEnabled(false);
    box->setViewHidden(true);
    view()->addSubview(box);
    cropBox_ = box;

    cancel_ = barButton(QStringLiteral("取消"));
    cancel_->setFrame(QRectF(10, screen.height() - 80, 80, 60));
    // In crop mode this button goes back a step instead of closing the picker.
    cancel_->addAction(this, Control::TouchUpInside, [this](Control*) {
        if (isCropping())
            retake();
        else
            cancel();
    });
    view()->addSubview(cancel_);
    take_ = barButton(QStringLiteral("拍照"));
    take_->setFrame(QRectF(screen.width() / 2 - 40, screen.height() - 80, 80, 60));
    take_->addAction(this, Control::TouchUpInside, [this](Control*) { takePicture(); });
    view()->addSubview(take_);
    use_ = barButton(QStringLiteral("使用"));
    use_->setFrame(QRectF(screen.width() - 90, screen.height() - 80, 80, 60));
    use_->addAction(this, Control::TouchUpInside, [this](Control*) { usePhoto(); });
    use_->setViewHidden(true);
    view()->addSubview(use_);
    // A tap on the picture moves the crop square there.
    new TapRecognizer(preview, [this](const QPointF& at) {
        if (!isCropping() || !preview_)
            return;
        // This inverts layoutCrop's mapping from view points to picture pixels. For a 2048-px-wide
        // picture shown 375 points wide, the scale is about 5.46, so a tap 100 points right of the
        // image edge lands near pixel 546; setCropRect then clamps the moved square.
        const QRectF shown = ImageView::imageRect(ImageView::ContentMode::AspectFit, picked_.size(), preview_->bounds());
        // An empty rect would make the scale divide by zero.
        if (shown.isEmpty())
            return;
        const double scale = picked_.width() / shown.width();
        const QPointF p = (at - shown.topLeft()) * scale;
        QRect r = crop_;
        r.moveCenter(p.toPoint());
        setCropRect(r);
    });
}

void ImagePickerController::viewDidAppear(bool)
{
    // The take button is offered only for the camera source.
    if (take_)
        take_->setViewHidden(sourceType_ != SourceType::Camera);
    if (sourceType_ == SourceType::Camera) {
        startCamera();
    } else if (!chose_) {
        chose_ = true;
        // After the presentation has settled, so the dialog has a parent on screen.
        Timer::singleShot(0, this, [this] { chooseFile(); });
    }
}

void ImagePickerController::viewWillDisappear(bool)
{
    stopCamera();
    // A picker shown again starts afresh (the library read again).
    chose_ = false;
    // deleteLater leaves the deletion to the event loop. Clearing library_ at once makes
    // showLibrary build a new grid next time.
    if (library_) {
        library_->deleteLater();
        library_ = nullptr;
    }
    picked_ = QImage();
    // Runs with picked_ already null, so the crop box is hidden.
    layoutCrop();
    if (use_)
        use_->setViewHidden(true);
    if (take_)
        take_->setViewHidden(sourceType_ != SourceType::Camera);
}

void ImagePickerController::startCamera()
{
    // Does nothing while a camera runs or while the switch is off.
    if (camera_ || !cameraSwitch())
        return;
    camera_ = CaptureVideoSource::createDefault(QSize(640, 480), 15, CaptureDevicePosition::Back);
    // The capture callback holds only a weak reference, so it never keeps the frame alive; once
    // the picker is gone, writes are skipped.
    std::weak_ptr<Frame> weak = frame_;
    // Each frame is shown on the main thread, while the picker is there.
    auto showFrame = guardOnMain(this, [this] {
        // Once cropping, the preview keeps the picked picture instead of live frames.
        if (preview_ && !isCropping())
            preview_->setImage(Image(currentFrame()));
    });
    const bool started = camera_->start([weak, showFrame](const QImage& image, double) {
        if (auto f = weak.lock()) {
            QMutexLocker lock(&f->mutex);
            // The copy is stored under the mutex that currentFrame also takes on the main thread.
            f->image = image.copy();
        }
        showFrame();
    });
    // When start fails the camera is dropped, so no frame ever arrives and takePicture stays a
    // no-op.
    if (!started)
        camera_.reset();
}

// Does nothing without a camera, so cancel, finish, takePicture and the destructor may each call
// it.
void ImagePickerController::stopCamera()
{
    if (camera_) {
        camera_->stop();
        camera_.reset();
    }
}

QImage ImagePickerController::currentFrame() const
{
    QMutexLocker lock(&frame_->mutex);
    return frame_->image;
}

// With a chooser installed, an empty path or a refused file closes the whole picker. Without
// editing, the edited image handed back is null.
void ImagePickerController::chooseFile()
{
    if (!fileChooser()) {
        showLibrary();
        return;
    }
    const QString path = fileChooser()(view());
    if (path.isEmpty()) {
        cancel();
        return;
    }
    const QImage image = readPicture(path);
    if (image.isNull()) {
        cancel();
        return;
    }
    if (allowsEditing_)
        showCrop(image);
    else
        finish(image, QImage());
}

void ImagePickerController::showLibrary()
{
    // An existing grid is unhidden and raised above the preview rather than rebuilt.
    if (library_) {
        library_->setViewHidden(false);
        view()->bringSubviewToFront(library_);
        return;
    }
    const QSizeF screen = Screen::mainSize();
    auto* library = new View(QRectF(QPointF(0, 0), screen));
    library->setObjectName(QStringLiteral("photoLibrary"));
    library->setBackgroundColor(Qt::white);

    auto* bar = new View(QRectF(0, 0, screen.width(), 64));
    bar->setBackgroundColor(QColor(247, 247, 247));
    library->addSubview(bar);
    auto* title = new Label(QStringLiteral("照片"));
    title->setFont(Font::bold(17));
    title->setTextAlignment(Qt::AlignCenter);
    title->setFrame(QRectF(0, 20, screen.width(), 44));
    title->setUserInteractionEnabled(false);
    bar->addSubview(title);
    auto* cancel = new Button(Button::Type::Custom);
    cancel->setObjectName(QStringLiteral("libraryCancel"));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(QColor(0, 122, 255));
    cancel->setFont(Font::system(17));
    cancel->setFrame(QRectF(screen.width() - 70, 20, 60, 44));
    // this-> is needed because the local button variable is also named cancel.
    cancel->addAction(this, Control::TouchUpInside, [this](Control*) { this->cancel(); });
    bar->addSubview(cancel);

    // Four square tiles a row, 2 points apart, newest first.
    constexpr int kColumns = 4;
    constexpr double kGap = 2;
    // On a 375-point-wide screen, each tile is (375 − 6) / 4 = 92.25 points.
    const double side = (screen.width() - kGap * (kColumns - 1)) / kColumns;
    auto* grid = new ScrollView(QRectF(0, 64, screen.width(), screen.height() - 64));
    library->addSubview(grid);
    libraryPaths_ = PhotoLibrary::pictures();
    int shown = 0;
    for (const QString& path : libraryPaths_) {
        // Thumbnails are decoded at twice the tile side, for example 184 px for a 92.25-point
        // tile.
        const QImage thumb = PhotoLibrary::thumbnail(path, int(side * 2));
        if (thumb.isNull())
            continue;
        auto* tile = new ImageView(Image(thumb));
        tile->setObjectName(QStringLiteral("libraryPhoto"));
        tile->setProperty("path", path);
        tile->setContentMode(ImageView::ContentMode::AspectFill);
        tile->setClipsToBounds(true);
        // shown counts only placed tiles, so a failed thumbnail leaves no gap. The sixth tile
        // (shown = 5) goes to column 1, row 1, at x = y = 94.25.
        tile->setFrame(QRectF((shown % kColumns) * (side + kGap), (shown / kColumns) * (side + kGap), side, side));
        tile->setUserInteractionEnabled(true);
        new TapRecognizer(tile, [this, path](const QPointF&) { pickFromLibrary(path); });
        grid->contentView()->addSubview(tile);
        ++shown;
    }
    // Rows are rounded up, so five tiles make two rows.
    const int rows = (shown + kColumns - 1) / kColumns;
    grid->setContentSize(QSizeF(screen.width(), rows * (side + kGap)));
    if (shown == 0) {
        auto* empty = new Label(QStringLiteral("没有照片"));
        empty->setTextColor(Qt::gray);
        empty->setTextAlignment(Qt::AlignCenter);
        empty->setFrame(QRectF(0, 100, screen.width(), 30));
        grid->addSubview(empty);
    }
    view()->addSubview(library);
    library_ = library;
}

void ImagePickerController::pickFromLibrary(const QString& path)
{
    // Any path not in the current listing is refused. A refused read leaves the grid showing.
    if (!libraryPaths_.contains(path))
        return;
    const QImage image = readPicture(path);
    if (image.isNull())
        return;
    if (library_)
        library_->setViewHidden(true);
    if (allowsEditing_)
        showCrop(image);
    else
        finish(image, QImage());
}

void ImagePickerController::takePicture()
{
    // Ignored while cropping, and before the first frame arrives.
    if (isCropping())
        return;
    const QImage frame = currentFrame();
    if (frame.isNull())
        return;
    // Stopping capture freezes the preview on the taken frame.
    stopCamera();
    if (allowsEditing_)
        showCrop(frame);
    else
        finish(frame, QImage());
}

void ImagePickerController::showCrop(const QImage& image)
{
    picked_ = image;
    // The first crop is the largest centred square. For a 2048×1536 picture this gives a 1536
    // square with its left edge at 256.
    const int side = qMin(image.width(), image.height());
    QRect r(0, 0, side, side);
    r.moveCenter(image.rect().center());
    crop_ = r;
    if (preview_)
        preview_->setImage(Image(image));
    if (take_)
        take_->setViewHidden(true);
    if (use_)
        use_->setViewHidden(false);
    if (cancel_)
        cancel_->setTitle(sourceType_ == SourceType::Camera ? QStringLiteral("重拍") : QStringLiteral("取消"));
    layoutCrop();
}

void ImagePickerController::setCropRect(const QRect& rect)
{
    if (picked_.isNull())
        return;
    // The square's side is the smaller of the requested sides, capped by the picture's shorter
    // side. The square is then shifted, never shrunk, to lie inside the picture. On a 2048×1536
    // picture, (1800,100,500,500) has its right edge at 2299, so it moves to left 1548.
    const int side = qMin(qMin(rect.width(), rect.height()), qMin(picked_.width(), picked_.height()));
    QRect r(rect.topLeft(), QSize(side, side));
    if (r.left() < 0)
        r.moveLeft(0);
    if (r.top() < 0)
        r.moveTop(0);
    if (r.right() >= picked_.width())
        r.moveRight(picked_.width() - 1);
    if (r.bottom() >= picked_.height())
        r.moveBottom(picked_.height() - 1);
    crop_ = r;
    layoutCrop();
}

void ImagePickerController::layoutCrop()
{
    if (!cropBox_ || !preview_)
        return;
    if (picked_.isNull()) {
        cropBox_->setViewHidden(true);
        return;
    }
    const QRectF shown = ImageView::imageRect(ImageView::ContentMode::AspectFit, picked_.size(), preview_->bounds());
    // Picture pixels map to view points by the shown-width ratio, offset by the preview's origin
    // and the image's place inside it. At 2048 px shown as 375 points, a 1536 square draws about
    // 281 points wide.
    const double scale = shown.width() / picked_.width();
    cropBox_->setFrame(QRectF(preview_->frame().x() + shown.x() + crop_.x() * scale,
                              preview_->frame().y() + shown.y() + crop_.y() * scale, crop_.width() * scale,
                              crop_.height() * scale));
    cropBox_->setViewHidden(false);
    // Raised so the box stays above the preview and the library grid.
    view()->bringSubviewToFront(cropBox_);
}

void ImagePickerController::usePhoto()
{
    if (picked_.isNull())
        return;
    // Returns the whole picture plus a copy of the crop square.
    finish(picked_, picked_.copy(crop_));
}

void ImagePickerController::retake()
{
    // Clearing picked_ ends crop mode, so camera frames reach the preview again.
    picked_ = QImage();
    layoutCrop();
    if (use_)
        use_->setViewHidden(true);
    if (cancel_)
        cancel_->setTitle(QStringLiteral("取消"));
    if (sourceType_ == SourceType::Camera) {
        if (take_)
            take_->setViewHidden(false);
        startCamera();
    } else if (library_) {
        showLibrary();
    } else {
        // With a file chooser no grid exists, so going back closes the picker instead of asking
        // again.
        cancel();
    }
}

void ImagePickerController::cancel()
{
    stopCamera();
    // When no delegate is set, or it is gone, the picker dismisses itself.
    if (auto* d = delegate_.get())
        d->imagePickerControllerDidCancel(this);
    else
        dismissViewController(true);
}

void ImagePickerController::finish(const QImage& original, const QImage& edited)
{
    stopCamera();
    // The delegate is expected to dismiss the picker; the no-delegate path dismisses it here.
    ImagePickerInfo info{original, edited};
    if (auto* d = delegate_.get())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(this, info);
    else
        dismissViewController(true);
}

} // namespace kit
