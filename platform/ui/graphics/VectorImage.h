#pragma once

#include "platform/ui/graphics/Image.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace kit {

// A named vector picture drawn at the size it is shown at on the drawing
// thread, so that a large one (a full-screen cover) never holds the main
// thread while it is drawn. Whoever asks for the same picture at the same
// size while another still holds it shares that drawing; the picture goes
// with its last holder, so it is kept only while something shows it or
// waits for it. Main thread only (the drawing itself runs on its thread).
class VectorImage {
public:
    // `name` at `size` points and the screen's scale: the one held
    // elsewhere, else a new one whose drawing starts now. A name that is not
    // a vector picture (or an empty size) is ready at once, as
    // Image::named(name, size) gives it.
    static std::shared_ptr<VectorImage> named(const QString& name, const QSizeF& size);

    bool isReady() const { return ready_; }
    // The drawn picture: null until ready, and when the file did not draw.
    Image image() const { return image_; }
    // fn(image) on the main thread once drawn: at once when it already is.
    // Nothing runs once `context` has gone.
    void whenReady(QObject* context, std::function<void(const Image&)> fn);

    // Drawings started on the drawing thread in this process.
    static int drawingsStarted();

    VectorImage(const VectorImage&) = delete;
    VectorImage& operator=(const VectorImage&) = delete;

private:
    VectorImage() = default;
    void finish(const Image& image);

    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const Image&)> fn;
    };
    Image image_;
    bool ready_ = false;
    std::vector<Waiter> waiters_;
};

} // namespace kit
