/*
 * Picks a photo from the camera or from a file and optionally lets the user crop a centred square
 * of it. viewDidAppear either starts the camera, whose frames are stored under a mutex and shown
 * through guardOnMain, or opens the file chooser once. A photo taken or read goes to showCrop, or
 * straight to finish when editing is off. Taps move the crop square, and usePhoto passes the
 * original and the crop to the delegate. cancel, finish and viewWillDisappear stop the camera, and
 * leaving the view resets the picker for its next showing.
 */
#include "platform/media/ImagePickerController.h"

#include "platform/core/Guard.h"
#include "platform/core/MainQueue.h"
#include "platform/core/Timer.h"
#include "platform/media/CaptureVideoSource.h"
#include "platform/net/ImageDecoder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapRecognizer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace kit {

namespace {

bool& cameraSwitch()
{
    // Read once from the environment: only the value none turns the camera off. setCameraAvailable
    // overwrites it afterwards.
    static bool available = qEnvironmentVariable("VELTORA_CAMERA") != QLatin1String("none");
    return available;
}

ImagePickerController::FileChooser& fileChooser()
{
    // While empty, chooseFile shows a QFileDialog instead.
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

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController* picker)
{
    // The default reaction to a cancel is to dismiss the picker.
    picker->dismissViewController(true);
}

// The frame slot is shared, so the capture callback can hold it weakly.
ImagePickerController::ImagePickerController(QObject* parent)
    : ViewController(parent), frame_(std::make_shared<Frame>())
{
}

// Stops capture so that no frame callback runs against a destroyed picker.
ImagePickerController::~ImagePickerController() { stopCamera(); }

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    // The photo library is always available; the camera depends on the switch.
    return type == SourceType::PhotoLibrary || cameraSwitch();
}

void ImagePickerController::setCameraAvailable(bool available) { cameraSwitch() = available; }

void ImagePickerController::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

QImage ImagePickerController::readPicture(const QString& path)
{
    const QFileInfo info(path);
    // Empty files, non-files and files above kMaxFileBytes are refused before any decoding.
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxFileBytes)
        return {};
    QImageReader reader(path);
    // The format comes from the bytes, not the file extension.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        return {};
    const QSize size = reader.size();
    // The product is taken in 64 bits: 50000 × 50000 is 2.5e9, which would overflow int.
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
    // Leaves 60 points at the top and 100 at the bottom, where the buttons sit.
    preview->setFrame(QRectF(0, 60, screen.width(), screen.height() - 160));
    preview->setContentMode(ImageView::ContentMode::AspectFit);
    view()->addSubview(preview);
    preview_ = preview;

    auto* box = new View;
    box->setBorderColor(Qt::white);
    box->setBorderWidth(2);
    // Ignores touches, so taps on the square reach the preview's recognizer.
    box->setUserInteractionEnabled(false);
    box->setViewHidden(true);
    view()->addSubview(box);
    cropBox_ = box;

    cancel_ = barButton(QStringLiteral("取消"));
    cancel_->setFrame(QRectF(10, screen.height() - 80, 80, 60));
    // While cropping, this button goes back to taking a picture or choosing a file; otherwise it
    // cancels.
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
        const QRectF shown = ImageView::imageRect(ImageView::ContentMode::AspectFit, picked_.size(), preview_->bounds());
        if (shown.isEmpty())
            return;
        // Turns view points into image pixels: a 3000-px image shown 300 points wide gives scale
        // 10, so a tap 50 points from the left edge lands at x 500.
        const double scale = picked_.width() / shown.width();
        const QPointF p = (at - shown.topLeft()) * scale;
        // Keeps the crop size and moves only its centre; setCropRect keeps the square inside the
        // picture.
        QRect r = crop_;
        r.moveCenter(p.toPoint());
        setCropRect(r);
    });
}

void ImagePickerController::viewDidAppear(bool)
{
    // The shutter button is shown only for the camera.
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
    // A picker shown again starts afresh.
    chose_ = false;
    // An empty picture makes layoutCrop hide the square.
    picked_ = QImage();
    layoutCrop();
    if (use_)
        use_->setViewHidden(true);
    if (take_)
        take_->setViewHidden(sourceType_ != SourceType::Camera);
}

void ImagePickerController::startCamera()
{
    // Does nothing if capture is already running or the camera is switched off.
    if (camera_ || !cameraSwitch())
        return;
    camera_ = CaptureVideoSource::createDefault(QSize(640, 480), 15, CaptureDevicePosition::Back);
    // The callback holds the frame slot weakly, so a frame that arrives after the picker is gone
    // stores nothing.
    std::weak_ptr<Frame> weak = frame_;
    // Each frame is shown on the main thread, while the picker is there.
    auto showFrame = guardOnMain(this, [this] {
        if (preview_ && !isCropping())
            preview_->setImage(Image(currentFrame()));
    });
    const bool started = camera_->start([weak, showFrame](const QImage& image, double) {
        if (auto f = weak.lock()) {
            QMutexLocker lock(&f->mutex);
            // A deep copy, so the stored frame owns its pixels.
            f->image = image.copy();
        }
        // Each call queues a repaint that reads the latest stored frame, not necessarily this one.
        showFrame();
    });
    // A failed start leaves camera_ empty, so a later startCamera tries again.
    if (!started)
        camera_.reset();
}

void ImagePickerController::stopCamera()
{
    if (camera_) {
        camera_->stop();
        camera_.reset();
    }
}

QImage ImagePickerController::currentFrame() const
{
    // The capture callback writes the frame under the same mutex.
    QMutexLocker lock(&frame_->mutex);
    return frame_->image;
}

void ImagePickerController::chooseFile()
{
    QString path;
    // A chooser that has been set replaces the dialog.
    if (fileChooser()) {
        path = fileChooser()(view());
    } else {
        path = QFileDialog::getOpenFileName(view(), QStringLiteral("选择照片"), QString(),
                                            QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    }
    // An empty path means the user backed out, which counts as a cancel.
    if (path.isEmpty()) {
        cancel();
        return;
    }
    const QImage image = readPicture(path);
    // A file that readPicture refuses also cancels the picker.
    if (image.isNull()) {
        cancel();
        return;
    }
    // Without editing, the edited image is a null QImage.
    if (allowsEditing_)
        showCrop(image);
    else
        finish(image, QImage());
}

void ImagePickerController::takePicture()
{
    // Ignored while a photo is being cropped.
    if (isCropping())
        return;
    const QImage frame = currentFrame();
    // Nothing happens until the camera has delivered a frame.
    if (frame.isNull())
        return;
    // Stopping first keeps the preview on the still photo.
    stopCamera();
    if (allowsEditing_)
        showCrop(frame);
    else
        finish(frame, QImage());
}

void ImagePickerController::showCrop(const QImage& image)
{
    picked_ = image;
    // For a 4000×3000 image the side is 3000, and centring puts the square at x 500 to 3499 and y
    // 0 to 2999.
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
    // The button's title depends on the source: with the camera it offers a retake.
    if (cancel_)
        cancel_->setTitle(sourceType_ == SourceType::Camera ? QStringLiteral("重拍") : QStringLiteral("取消"));
    layoutCrop();
}

void ImagePickerController::setCropRect(const QRect& rect)
{
    if (picked_.isNull())
        return;
    // The side is the smaller of the rect's sides and the image's sides, so the square always
    // fits.
    const int side = qMin(qMin(rect.width(), rect.height()), qMin(picked_.width(), picked_.height()));
    QRect r(rect.topLeft(), QSize(side, side));
    // Shifts the square inside the image without shrinking it: in a 4000×3000 image, a side of
    // 3000 moved to x 2000 gives right 4999, so moveRight(3999) sets left to 1000.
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
    // Image pixels to view points, the inverse of the tap's scale.
    const double scale = shown.width() / picked_.width();
    // Offset by the preview's frame because cropBox_ is a sibling of the preview in view(), not a
    // child.
    cropBox_->setFrame(QRectF(preview_->frame().x() + shown.x() + crop_.x() * scale,
                              preview_->frame().y() + shown.y() + crop_.y() * scale, crop_.width() * scale,
                              crop_.height() * scale));
    cropBox_->setViewHidden(false);
    // Raised above the preview, which was added earlier.
    view()->bringSubviewToFront(cropBox_);
}

void ImagePickerController::usePhoto()
{
    if (picked_.isNull())
        return;
    // Passes the whole picture as the original and the crop square as the edited image.
    finish(picked_, picked_.copy(crop_));
}

void ImagePickerController::retake()
{
    // Clears the photo; the camera starts again, while a file source has nothing to retake and
    // cancels.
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
    } else {
        cancel();
    }
}

void ImagePickerController::cancel()
{
    stopCamera();
    // With no delegate, the picker dismisses itself.
    if (auto* d = delegate_.get())
        d->imagePickerControllerDidCancel(this);
    else
        dismissViewController(true);
}

void ImagePickerController::finish(const QImage& original, const QImage& edited)
{
    stopCamera();
    // The camera is stopped before the delegate sees the result.
    ImagePickerInfo info{original, edited};
    if (auto* d = delegate_.get())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(this, info);
    else
        dismissViewController(true);
}

} // namespace kit
