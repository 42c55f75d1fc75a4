#include "platform/core/data/StoredFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit {

namespace {

struct Reporting {
    QMutex mutex;
    QList<StoredFile::Damage> pending;
    QSet<QString> held; // damaged files that could not be set aside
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
    QList<StoredFile::Damage> files;
    StoredFile::Reporter reporter;
    {
        QMutexLocker lock(&r.mutex);
        r.scheduled = false;
        if (!r.reporter)
            return;
        files = std::exchange(r.pending, {});
        reporter = r.reporter;
    }
    if (!files.isEmpty())
        reporter(files);
}

// Called with the mutex held.
void scheduleFlush(Reporting& r)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (r.scheduled || !r.reporter || r.pending.isEmpty() || !app)
        return;
    r.scheduled = true;
    // On the main thread's event loop, from whichever thread found it.
    QMetaObject::invokeMethod(app, &flush, Qt::QueuedConnection);
}

bool exists(const QByteArray& name)
{
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0;
}

// Gives the entry `from` (whatever it is: a link stays a link) the name `to`
// unless something has that name: 0, or the errno.
int renameUnlessTaken(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename without replacing: a second name
    // (a hard link never replaces one), then the first goes, unless another
    // entry has taken it since (the file set aside is then only at `to`).
    if (::link(from, to) != 0)
        return errno;
    struct stat was {};
    struct stat now {};
    if (::lstat(to, &was) == 0 && ::lstat(from, &now) == 0 && was.st_dev == now.st_dev
        && was.st_ino == now.st_ino && ::unlink(from) != 0) {
        const int error = errno;
        ::unlink(to);
        return error;
    }
    return 0;
}

// The new name, or empty with the errno in `error`.
QString moveAside(const QString& path, int& error)
{
    const QByteArray from = QFile::encodeName(path);
    error = EEXIST;
    for (int n = 1; n < 1000 && error == EEXIST; ++n) {
        const QString to = n == 1 ? path + QStringLiteral(".bad") : path + QStringLiteral(".bad-%1").arg(n);
        error = renameUnlessTaken(from.constData(), QFile::encodeName(to).constData());
        if (error == 0)
            return to;
    }
    return {};
}

// Sets a bad or damaged file aside and reports it; one that cannot be moved
// is held where it is and reported the first time only. True when nothing is
// left at path.
bool putAside(const QString& path)
{
    int error = 0;
    const QString to = moveAside(path, error);
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    if (to.isEmpty() && error == ENOENT) {
        r.held.remove(path); // gone meanwhile: nothing to set aside or to tell
        return true;
    }
    if (!to.isEmpty()) {
        r.held.remove(path);
    } else if (r.held.contains(path)) {
        return false; // told already
    } else {
        r.held.insert(path);
    }
    r.pending.append({path, to});
    scheduleFlush(r);
    return !to.isEmpty();
}

void release(const QString& path)
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    r.held.remove(path);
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

// Which file was read: a file put in its place since is another one.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

StoredFile::Contents readFile(const QString& path, qint64 maxBytes, Identity* identity)
{
    using State = StoredFile::State;
    StoredFile::Contents out;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0) {
        // A link that leads nowhere is no file either.
        if (!path.isEmpty() && exists(name))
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
    if (identity)
        *identity = {st.st_dev, st.st_ino};
    return out;
}

} // namespace

StoredFile::Contents StoredFile::read(const QString& path, qint64 maxBytes) { return readFile(path, maxBytes, nullptr); }

std::optional<QByteArray> StoredFile::load(const QString& path, qint64 maxBytes) { return load(path, {}, maxBytes); }

std::optional<QByteArray> StoredFile::load(const QString& path, const Parses& parses, qint64 maxBytes)
{
    Identity identity;
    Contents c = readFile(path, maxBytes, &identity);
    switch (c.state) {
    case State::Missing:
        if (!exists(QFile::encodeName(path)))
            release(path);
        return std::nullopt;
    case State::Bad:
        putAside(path);
        return std::nullopt;
    case State::Read:
        break;
    }
    if (!parses || parses(c.bytes)) {
        release(path);
        return std::move(c.bytes);
    }
    // Only the file that was read is damaged, not one saved in its place since.
    if (identityOf(path) == identity)
        putAside(path);
    return std::nullopt;
}

bool StoredFile::vet(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_size <= maxBytes)
            return true;
    } else if (!exists(name)) {
        return true; // missing
    }
    putAside(path);
    return false;
}

bool StoredFile::damaged(const QString& path) { return putAside(path); }

std::unique_ptr<QSettings> StoredFile::openSettings(const QString& path)
{
    // On the file, or (no file) in memory only.
    auto settingsOn = [](const QString& file) { return std::make_unique<QSettings>(file, QSettings::IniFormat); };
    // One found damaged before is tried again: QSettings would answer from
    // what it parsed of it then, as if nothing were wrong.
    if (held(path))
        return settingsOn(damaged(path) ? path : QString());
    // QSettings reads the whole file itself: a bad one is set aside first.
    if (!vet(path))
        return settingsOn(held(path) ? QString() : path);
    auto settings = settingsOn(path);
    // Every section is parsed now: status() tells a line QSettings cannot
    // read, which its next save would drop.
    settings->allKeys();
    if (settings->status() != QSettings::FormatError)
        return settings;
    settings.reset(); // nothing changed: it writes nothing
    return settingsOn(damaged(path) ? path : QString());
}

bool StoredFile::held(const QString& path)
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    return r.held.contains(path);
}

QString StoredFile::setAside(const QString& path)
{
    int error = 0;
    return moveAside(path, error);
}

void StoredFile::setReporter(Reporter reporter)
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    r.reporter = std::move(reporter);
    scheduleFlush(r);
}

QList<StoredFile::Damage> StoredFile::unreported()
{
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    return r.pending;
}

} // namespace kit
