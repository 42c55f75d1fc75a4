/*
 * Fakes a camera by painting a synthetic picture on each tick of a paced thread and passing it to
 * the caller's handler with the tick's time. render() is static and draws only from its arguments,
 * so start() just wires the thread to it.
 */
#include "platform/media/engine/CaptureTestPatternSource.h"

#include <QPainter>

namespace kit {

// An invalid or empty size becomes 480x640, and a non-positive rate becomes 30, so render() always
// gets a drawable size.
CaptureTestPatternSource::CaptureTestPatternSource(QSize size, int frameRate, CaptureDevicePosition position)
    : size_(size.isValid() && !size.isEmpty() ? size : QSize(480, 640))
    , frameRate_(frameRate > 0 ? frameRate : 30)
    , position_(position)
{
}

// Stopping here waits out the thread before the members go, so the lambda that captures this never
// runs on a destroyed object.
CaptureTestPatternSource::~CaptureTestPatternSource() { stop(); }

bool CaptureTestPatternSource::start(FrameHandler handler)
{
    // position_ is read on every tick, so setPosition() from another thread changes the picture
    // from the next frame on. start() cannot fail.
    thread_.start(frameRate_, [this, handler = std::move(handler)](qint64 n, double when) {
        handler(render(size_, position_, n), when);
    });
    return true;
}

void CaptureTestPatternSource::stop() { thread_.stop(); }

QImage CaptureTestPatternSource::render(QSize size, CaptureDevicePosition position, qint64 n)
{
    QImage img(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    QPainter p(&img);
    if (position == CaptureDevicePosition::Front) {
        img.fill(QColor(225, 140, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 235, 220));
        p.drawEllipse(QPointF(w / 2.0, h * 0.4), w * 0.3, w * 0.3);
        p.setBrush(QColor(150, 80, 40));
        p.drawRect(QRectF(0, h * 0.8, w, h * 0.2));
    } else {
        img.fill(QColor(30, 60, 150));
        // Cells are at least 8 pixels wide, and each row starts one cell later than the one above
        // it, which gives a checkerboard.
        const int cell = std::max(8, w / 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 200));
        for (int y = 0; y < h; y += cell)
            for (int x = ((y / cell) % 2) * cell; x < w; x += 2 * cell)
                p.drawRect(x, y, cell, cell);
    }
    // Something that moves, so the encoder sees motion and a frozen picture shows.
    const int barX = int((n * 4) % std::max(1, w));
    p.fillRect(barX, 0, std::max(4, w / 40), h, QColor(20, 20, 20));
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(std::max(10, h / 20));
    p.setFont(f);
    p.drawText(QRect(0, 0, w, h / 6), Qt::AlignCenter,
               QStringLiteral("%1 %2").arg(position == CaptureDevicePosition::Front ? "FRONT" : "BACK").arg(n));
    p.end();
    return img;
}

} // namespace kit
