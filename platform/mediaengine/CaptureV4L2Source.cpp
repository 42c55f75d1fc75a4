/*
 * Captures frames from a V4L2 device on a worker thread and hands each one to the handler given to
 * start(), as an RGB32 QImage with its capture time. run() opens the device for the current
 * position and asks for YUYV at the requested size and frame rate. It then memory-maps the buffers
 * the driver grants and starts streaming. Each dequeued buffer is converted with libswscale and
 * queued back. stop_ ends the worker. reopen_, which setPosition() sets when the position changes,
 * makes run() tear the stream down and open the device for the new position. A failure to open,
 * set the format or stream ends the thread with a warning.
 */
#include "platform/mediaengine/CaptureV4L2Source.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace kit {

namespace {

// Repeats the ioctl while a signal interrupts it (EINTR), so callers see only other failures.
int xioctl(int fd, unsigned long req, void* arg)
{
    int r;
    do {
        r = ioctl(fd, req, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

bool isCaptureDevice(const QString& path)
{
    // Opens the device and closes it at once. A device counts only when it reports both video
    // capture and streaming I/O.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false;
    v4l2_capability cap {};
    const bool ok = xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 && (cap.device_caps & V4L2_CAP_VIDEO_CAPTURE)
                    && (cap.device_caps & V4L2_CAP_STREAMING);
    ::close(fd);
    return ok;
}

// One memory-mapped kernel buffer, holding the address and length that munmap needs.
struct Mapped {
    void* start = nullptr;
    size_t length = 0;
};

} // namespace

CaptureV4L2Source::CaptureV4L2Source(QSize size, int frameRate, CaptureDevicePosition position)
    : size_(size)
    , frameRate_(frameRate > 0 ? frameRate : 30)
    , position_(position)
{
}

CaptureV4L2Source::~CaptureV4L2Source() { stop(); }

// Only /dev/video0 is checked, so a machine whose only capture device is /dev/video1 reports no
// camera and start() fails.
bool CaptureV4L2Source::hasCamera() { return isCaptureDevice(QStringLiteral("/dev/video0")); }

QString CaptureV4L2Source::devicePath(CaptureDevicePosition position)
{
    // Back gets /dev/video1 only when it is a capture device. Every other case, Front included,
    // gets /dev/video0.
    if (position == CaptureDevicePosition::Back && isCaptureDevice(QStringLiteral("/dev/video1")))
        return QStringLiteral("/dev/video1");
    return QStringLiteral("/dev/video0");
}

bool CaptureV4L2Source::start(FrameHandler handler)
{
    // A running worker is joined before a new one starts, so at most one thread reads the device.
    stop();
    if (!hasCamera())
        return false;
    stop_ = false;
    // The handler is moved into the thread and is called there, not on the caller's thread.
    thread_ = std::thread([this, handler = std::move(handler)] { run(handler); });
    return true;
}

void CaptureV4L2Source::stop()
{
    // The worker checks stop_ at least every 100 ms (the select timeout), so the join waits about
    // that long beyond any handler call in progress.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void CaptureV4L2Source::setPosition(CaptureDevicePosition position)
{
    // exchange stores the new position and returns the old one, so only a real change asks the
    // worker to reopen.
    if (position_.exchange(position) != position)
        reopen_ = true;
}

void CaptureV4L2Source::run(FrameHandler handler)
{
    while (!stop_) {
        // The flag is cleared before position_ is read, so a change made after this point still
        // causes another reopen.
        reopen_ = false;
        const QString path = devicePath(position_);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0) {
            qWarning() << "camera: cannot open" << path;
            return;
        }
        v4l2_format fmt {};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = uint32_t(size_.width());
        fmt.fmt.pix.height = uint32_t(size_.height());
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        fmt.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver writes back the format it actually chose. Anything other than YUYV ends
        // capture, and w and h below take the driver's size, which may differ from size_.
        if (xioctl(fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV) {
            qWarning() << "camera:" << path << "offers no YUYV capture";
            ::close(fd);
            return;
        }
        v4l2_streamparm parm {};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parm.parm.capture.timeperframe = {1, uint32_t(frameRate_)};
        // The result is not checked, so the driver may keep a rate of its own.
        xioctl(fd, VIDIOC_S_PARM, &parm);
        const int w = int(fmt.fmt.pix.width), h = int(fmt.fmt.pix.height);
        // When bytesperline is 0, rows are taken as packed at two bytes per YUYV pixel, so a width
        // of 640 gives 1280.
        const int stride = int(fmt.fmt.pix.bytesperline ? fmt.fmt.pix.bytesperline : uint32_t(w * 2));

        v4l2_requestbuffers req {};
        req.count = 4;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        std::vector<Mapped> bufs;
        // The driver may grant a count other than 4. The loop maps as many buffers as req.count
        // says, stops at the first query or map failure, and queues each buffer so the driver can
        // fill it.
        if (xioctl(fd, VIDIOC_REQBUFS, &req) == 0) {
            for (uint32_t i = 0; i < req.count; ++i) {
                v4l2_buffer b {};
                b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
                b.memory = V4L2_MEMORY_MMAP;
                b.index = i;
                if (xioctl(fd, VIDIOC_QUERYBUF, &b) < 0)
                    break;
                void* p = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
                if (p == MAP_FAILED)
                    break;
                bufs.push_back({p, b.length});
                xioctl(fd, VIDIOC_QBUF, &b);
            }
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (bufs.empty() || xioctl(fd, VIDIOC_STREAMON, &type) < 0) {
            qWarning() << "camera: cannot stream from" << path;
            for (auto& m : bufs)
                munmap(m.start, m.length);
            ::close(fd);
            return;
        }
        // Input and output have the same size, so libswscale only converts YUYV to BGRA, whose
        // byte order matches Format_RGB32 on a little-endian machine.
        SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_YUYV422, w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                         nullptr, nullptr, nullptr);
        while (!stop_ && !reopen_) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv {0, 100000};
            // On timeout or error the loop goes round again, so stop_ and reopen_ are checked even
            // while no frame comes.
            if (select(fd + 1, &fds, nullptr, nullptr, &tv) <= 0)
                continue;
            v4l2_buffer b {};
            b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            b.memory = V4L2_MEMORY_MMAP;
            // On a non-blocking descriptor DQBUF can fail when no buffer is ready, and the loop
            // then waits again.
            if (xioctl(fd, VIDIOC_DQBUF, &b) < 0)
                continue;
            QImage img(w, h, QImage::Format_RGB32);
            const uint8_t* src[1] = {static_cast<const uint8_t*>(bufs[b.index].start)};
            const int srcStride[1] = {stride};
            uint8_t* dst[1] = {img.bits()};
            const int dstStride[1] = {int(img.bytesPerLine())};
            sws_scale(sws, src, srcStride, 0, h, dst, dstStride);
            // The buffer goes back to the driver before the handler runs, since img already holds
            // its own converted pixels.
            xioctl(fd, VIDIOC_QBUF, &b);
            handler(img, captureNow());
        }
        // Teardown runs for both stop and reopen. After a reopen, the outer loop opens the device
        // again for the new position.
        sws_freeContext(sws);
        xioctl(fd, VIDIOC_STREAMOFF, &type);
        for (auto& m : bufs)
            munmap(m.start, m.length);
        ::close(fd);
    }
}

} // namespace kit
