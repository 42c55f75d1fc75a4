#include "common/account/KTAccountTool.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Date.h"
#include "platform/core/data/Folders.h"
#include "platform/core/data/StoredFile.h"

#include <QFile>
#include <QFileDevice>
#include <QMutex>
#include <QMutexLocker>
#include <sys/stat.h>

namespace {

// What identifies one version of the file: a save replaces it (a new inode),
// an edit in place changes its times or size.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp stampOf(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

// The record last read, with the version of the file it came from: the file
// is read again only when it has changed since (by us or by anyone else).
struct LastRead {
    QMutex mutex;
    QString path;
    FileStamp stamp;
    std::optional<KTAccount> record;
};

LastRead& lastRead()
{
    static LastRead r;
    return r;
}

void forgetLastRead()
{
    LastRead& last = lastRead();
    QMutexLocker lock(&last.mutex);
    last.path.clear();
    last.record.reset();
}

std::optional<KTAccount> readRecord(const QString& path)
{
    auto archive = kit::KeyedArchive::readFromFile(path);
    if (!archive || archive->className() != QLatin1String(KTAccount::ArchiveClassName))
        return std::nullopt;
    return KTAccount::initWithCoder(*archive);
}

} // namespace

QString KTAccountTool::accountFilePath()
{
    return kit::Folders::documents() + QStringLiteral("/account.archiver");
}

void KTAccountTool::saveAccount(const KTAccount& account)
{
    kit::KeyedArchive archive(QString::fromLatin1(KTAccount::ArchiveClassName));
    account.encodeWithCoder(archive);
    // The outcome is not reported: a failed write leaves the previous file.
    archive.writeToFile(accountFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    forgetLastRead();
}

std::optional<KTAccount> KTAccountTool::account()
{
    const QString path = accountFilePath();
    const FileStamp stamp = stampOf(path);
    if (!stamp.exists)
        return std::nullopt;
    std::optional<KTAccount> record;
    {
        LastRead& last = lastRead();
        QMutexLocker lock(&last.mutex);
        if (last.path != path || !(last.stamp == stamp)) {
            last.record = readRecord(path);
            last.path = path;
            last.stamp = stamp;
        }
        record = last.record;
    }
    // The expiry is checked on every call: the record stays, the moment moves.
    if (!record || !record->expires_time.isValid() || kit::Date::now().toDateTime() > record->expires_time)
        return std::nullopt;
    return record;
}

bool KTAccountTool::update(const QString& token, const std::function<void(KTAccount&)>& change)
{
    auto stored = account();
    if (!stored || token.isEmpty() || stored->token != token)
        return false;
    KTAccount updated = *stored;
    change(updated);
    updated.expires_time = stored->expires_time;
    saveAccount(updated);
    return true;
}

QString KTAccountTool::token()
{
    const auto record = account();
    return record ? record->token : QString();
}

bool KTAccountTool::updateAccount(const QString& token, const QJsonObject& fields)
{
    QJsonObject taken = fields;
    for (const char* own : {"token", "expires", "expires_time"})
        taken.remove(QLatin1String(own));
    return !taken.isEmpty() && update(token, [&taken](KTAccount& a) { kit::Mapper::fill(a, taken); });
}

void KTAccountTool::removeAccount()
{
    const QString path = accountFilePath();
    // A damaged record that could not be set aside stays as it was found.
    if (QFile::exists(path) && !kit::StoredFile::held(path))
        QFile::remove(path);
    forgetLastRead();
}
