/*
 * Keeps the single current account as a keyed archive in the Documents folder and decodes it again
 * on every read. A file of another archive class counts as no account, and so does a record whose
 * expiry is missing or past. update and updateAccount go through account(), so they change only a
 * record that is still valid and still holds the caller's token.
 */
#include "common/KTAccountTool.h"

#include "platform/core/Clock.h"
#include "platform/core/Folders.h"

#include <QFile>
#include <QFileDevice>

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
}

std::optional<KTAccount> KTAccountTool::account()
{
    const QString path = accountFilePath();
    if (!QFile::exists(path))
        return std::nullopt;
    auto archive = kit::KeyedArchive::readFromFile(path);
    if (!archive || archive->className() != QLatin1String(KTAccount::ArchiveClassName))
        return std::nullopt;
    KTAccount record = KTAccount::initWithCoder(*archive);
    // A moment equal to expires_time still counts as valid; only a later one rejects the record.
    if (!record.expires_time.isValid() || kit::Clock::currentDate() > record.expires_time)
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
    // The expiry is put back after the change, so no caller can extend or clear it.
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
    // Removing these keys means a reply can never replace the token or the expiry; a reply holding
    // only them leaves taken empty, and nothing is saved.
    for (const char* own : {"token", "expires", "expires_time"})
        taken.remove(QLatin1String(own));
    return !taken.isEmpty() && update(token, [&taken](KTAccount& a) { kit::Mapper::fill(a, taken); });
}

void KTAccountTool::removeAccount()
{
    const QString path = accountFilePath();
    if (QFile::exists(path))
        QFile::remove(path);
}
