/*
 * Shares vector pictures by file, size and scale through a table of weak pointers, so a picture
 * lives only while some caller holds it. named queues a new drawing on a serial drawing queue and
 * posts the result back to the main queue. There finish stores the image and runs each waiter
 * whose context still exists. Names without a vector path, and empty sizes, finish at once with
 * Image::named.
 */
#include "platform/ui/graphics/VectorImage.h"

#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/SerialQueue.h"
#include "platform/ui/graphics/Screen.h"

#include <QHash>

namespace kit {

namespace {

// The pictures drawn or being drawn, by file, size and scale, while anyone
// holds them.
QHash<QString, std::weak_ptr<VectorImage>>& held()
{
    static QHash<QString, std::weak_ptr<VectorImage>> table;
    return table;
}

SerialQueue& drawingQueue()
{
    static SerialQueue queue(QStringLiteral("kit.drawing"));
    return queue;
}

int started = 0;

} // namespace

std::shared_ptr<VectorImage> VectorImage::named(const QString& name, const QSizeF& size)
{
    const QString path = size.isEmpty() ? QString() : Image::vectorPath(name);
    std::shared_ptr<VectorImage> picture(new VectorImage);
    if (path.isEmpty()) {
        picture->finish(Image::named(name, size));
        return picture;
    }
    const double scale = Screen::scale();
    // Path, a NUL separator, then size and scale, so a 40 x 40 picture at scale 1 ends in
    // "40x40@1" and another size of the same file gets its own entry.
    const QString key = path + QChar(0) + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char('@') + QString::number(scale);
    auto& table = held();
    if (std::shared_ptr<VectorImage> shared = table.value(key).lock())
        return shared;
    // Dropped entries are pruned here, before each insert, so the table holds only pictures still
    // held somewhere.
    table.removeIf([](const auto& entry) { return entry.value().expired(); });
    table.insert(key, picture);
    // Counts only drawings sent to the queue, not shared or immediate pictures.
    ++started;
    std::weak_ptr<VectorImage> weak = picture;
    // Only a weak pointer goes to the queue, so a queued drawing never keeps the picture alive.
    drawingQueue().async([weak, path, size, scale] {
        // Nobody waits for it any more: nothing to draw.
        if (weak.expired())
            return;
        const Image drawn = Image::drawVector(path, size, scale);
        MainQueue::async([weak, drawn] {
            if (std::shared_ptr<VectorImage> waiting = weak.lock())
                waiting->finish(drawn);
        });
    });
    return picture;
}

void VectorImage::whenReady(QObject* context, std::function<void(const Image&)> fn)
{
    if (ready_) {
        // A null context means no waiter, so fn is not run.
        if (context)
            fn(image_);
        return;
    }
    waiters_.push_back({context, std::move(fn)});
}

void VectorImage::finish(const Image& image)
{
    // image_ and ready_ are set before the waiters run, so a waiter that calls whenReady again is
    // answered at once.
    image_ = image;
    ready_ = true;
    // A waiter may let go of this picture: the list is taken first.
    const std::vector<Waiter> waiters = std::move(waiters_);
    waiters_.clear();
    for (const Waiter& w : waiters)
        if (w.context)
            w.fn(image);
}

int VectorImage::drawingsStarted() { return started; }

} // namespace kit
