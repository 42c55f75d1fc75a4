#include "platform/core/data/StoredFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit {

namespace {

struct Reporting {
    QMutex mutex;
    QStringList pending;
    StoredFile::Reporter reporter;
    bool scheduled = false;
};

Reporting& reporting()
{
    static Reporting r;
    return r;
}

void flush()
{
    Reporting& r = reporting();
    QStringList paths;
    StoredFile::Reporter reporter;
    {
        QMutexLocker lock(&r.mutex);
        r.scheduled = false;
        if (!r.reporter)
            return;
        paths = std::exchange(r.pending, {});
        reporter = r.reporter;
    }
    if (!paths.isEmpty())
        reporter(paths);
}

// Called with the mutex held.
void scheduleFlush(Reporting& r)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (r.scheduled || !r.reporter || r.pending.isEmpty() || !app)
        return;
    r.scheduled = true;
    // On the main thread's event loop, from whichever thread set it aside.
    QMetaObject::invokeMethod(app, &flush, Qt::QueuedConnection);
}

void report(const QString& path)
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    r.pending.append(path);
    scheduleFlush(r);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

StoredFile::Contents StoredFile::read(const QString& path, qint64 maxBytes)
{
    Contents out;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0) {
        // A link that leads nowhere is no file either.
        struct stat own {};
        if (!path.isEmpty() && ::lstat(name.constData(), &own) == 0)
            out.state = State::Bad;
        return out;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        out.state = State::Bad;
        return out;
    }
    // Without blocking: what is opened may have been swapped since the look.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return out;
    if (::fstat(fd.get(), &st) != 0)
        return out;
    if (!S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        out.state = State::Bad;
        return out;
    }
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes) {
                out.state = State::Bad; // grew past the bound while read
                return out;
            }
            bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(done * 2, 4096))));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return out;
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes) {
        out.state = State::Bad;
        return out;
    }
    bytes.truncate(qsizetype(done));
    out.state = State::Read;
    out.bytes = std::move(bytes);
    return out;
}

std::optional<QByteArray> StoredFile::load(const QString& path, qint64 maxBytes)
{
    Contents c = read(path, maxBytes);
    if (c.state == State::Read)
        return std::move(c.bytes);
    if (c.state == State::Bad) {
        setAside(path);
        report(path);
    }
    return std::nullopt;
}

bool StoredFile::vet(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    struct stat own {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_size <= maxBytes)
            return true;
    } else if (::lstat(name.constData(), &own) != 0) {
        return true; // missing
    }
    setAside(path);
    report(path);
    return false;
}

QString StoredFile::setAside(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString to = n == 1 ? path + QStringLiteral(".bad") : path + QStringLiteral(".bad-%1").arg(n);
        const QByteArray target = QFile::encodeName(to);
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0)
            continue;
        // The entry itself moves (a link stays a link), whatever it is.
        if (::rename(from.constData(), target.constData()) == 0)
            return to;
        return {};
    }
    return {};
}

void StoredFile::setReporter(Reporter reporter)
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    r.reporter = std::move(reporter);
    scheduleFlush(r);
}

QStringList StoredFile::unreported()
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    return r.pending;
}

} // namespace kit
