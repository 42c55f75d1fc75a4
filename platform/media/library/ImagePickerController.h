#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <functional>
#include <memory>

namespace kit {

class CaptureVideoSource;
class ImagePickerController;

// What the picker hands back: the picture as taken or read, and, when
// editing is allowed, the square the user cropped from it.
struct ImagePickerInfo {
    QImage originalImage;
    QImage editedImage;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The client dismisses the picker.
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController* picker,
                                                                    const ImagePickerInfo& info) = 0;
    // By default the picker is dismissed.
    virtual void imagePickerControllerDidCancel(ImagePickerController* picker);
};

// Takes a picture from the camera or the photo library, optionally with a
// square crop step. The camera is the machine's (V4L2) or, where it has
// none, the test pattern of the capture sources. The photo library is a
// grid of the user's pictures (PhotoLibrary) in the picker itself, phone
// size, with "取消"; a tap on a picture picks it (tests may replace the
// library with a chooser of their own). Files that are not pictures, or
// larger than kMaxFileBytes or kMaxPixels, are refused; a large one
// is read scaled (kMaxPickedSide).
//
// Camera: a live preview with "拍照" (take) and "取消". Crop: the picture
// with a movable square; "使用" takes the square, "重拍"/"取消" goes back.
class ImagePickerController : public ViewController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera };
    static constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 40 * 1000 * 1000;
    // A picture read from a file covers this square at most (its shorter
    // side is scaled down to it).
    static constexpr int kMaxPickedSide = 2048;

    explicit ImagePickerController(QObject* parent = nullptr);
    ~ImagePickerController() override;

    // Whether the source can be used here. The camera is always there (the
    // test pattern stands in for a missing one) unless switched off with
    // setCameraAvailable(false) or VELTORA_CAMERA=none.
    static bool isSourceTypeAvailable(SourceType type);
    static void setCameraAvailable(bool available);

    // Picks the file to read (an empty path: the user cancelled) in place of
    // the photo library's grid.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void setFileChooser(FileChooser chooser);

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    void setDelegate(ImagePickerControllerDelegate* delegate) { delegate_.set(delegate); }

    // Steps, as the buttons run them.
    void takePicture();     // camera: the current frame
    void usePhoto();        // crop: hands the square back
    void retake();          // crop: back to the camera (or the file dialog)
    void cancel();
    // The picture under the crop square and the square (picture pixels).
    QImage pickedImage() const { return picked_; }
    QRect cropRect() const { return crop_; }
    void setCropRect(const QRect& rect);
    // The latest camera frame (null until one has come).
    QImage currentFrame() const;
    bool isCropping() const { return !picked_.isNull(); }
    // The photo library's grid (null until shown) and its pictures' paths, in
    // the order of its tiles.
    View* libraryView() const { return library_; }
    QStringList libraryPictures() const { return libraryPaths_; }
    // Picks the library's picture at `path`, as a tap on its tile does.
    void pickFromLibrary(const QString& path);
    Button* takeButton() const { return take_; }
    Button* useButton() const { return use_; }
    Button* cancelButton() const { return cancel_; }

    // Reads a picture file with the checks above; null when refused.
    static QImage readPicture(const QString& path);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startCamera();
    void stopCamera();
    void chooseFile();
    void showLibrary();
    void showCrop(const QImage& image);
    void finish(const QImage& original, const QImage& edited);
    void layoutCrop();

    SourceType sourceType_ = SourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    WeakDelegate<ImagePickerControllerDelegate> delegate_;
    std::unique_ptr<CaptureVideoSource> camera_;
    struct Frame {
        QMutex mutex;
        QImage image;
    };
    std::shared_ptr<Frame> frame_;
    QImage picked_;
    QRect crop_;
    bool chose_ = false;
    QPointer<ImageView> preview_;
    QPointer<View> cropBox_;
    QPointer<View> library_;
    QStringList libraryPaths_;
    QPointer<Button> take_;
    QPointer<Button> use_;
    QPointer<Button> cancel_;
};

} // namespace kit
