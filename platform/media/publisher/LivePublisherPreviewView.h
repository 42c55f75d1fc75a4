#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace kit {

// Shows the latest (filtered) camera picture, filling its parent: it follows
// the parent's size and paints the picture scaled to cover it, cropped at
// the sides, mirrored when asked (the front camera's preview).
class LivePublisherPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit LivePublisherPreviewView(QWidget* parent = nullptr);
    ~LivePublisherPreviewView() override;

    // A function any thread may call with each new picture; it keeps only
    // the latest and asks the view to repaint on the main thread. It stays
    // safe to call after the view has gone.
    std::function<void(const QImage&, bool mirrored)> frameSink() const;

    QImage currentFrame() const;
    bool isMirrored() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void followParent();

    struct Slot;
    std::shared_ptr<Slot> slot_;
};

} // namespace kit
