// Records the application stored and parses back, found damaged (cut short):
// set aside and reported, the damaged bytes kept past the next save; or, when
// they cannot be set aside, left as they are and not saved over.
#include "platform/core/data/KeyedArchive.h"
#include "platform/core/data/PropertyList.h"
#include "platform/core/data/StoredFile.h"
#include "platform/core/data/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

namespace kit {
static void PrintTo(const StoredFile::Damage& d, std::ostream* os)
{
    *os << "{" << d.path.toStdString() << ", set aside as \"" << d.setAsideAs.toStdString() << "\"}";
}
} // namespace kit

namespace {

using kit::StoredFile;
using Damage = StoredFile::Damage;
using testing_support::fileBytes;
using testing_support::setAsideNames;
using testing_support::writeFileBytes;

// A record: its bytes cut short, whether its reader finds a record, and its
// next save.
struct Record {
    const char* name;
    QByteArray damaged;
    std::function<bool(const QString&)> read;
    std::function<bool(const QString&)> save;
};

QList<Record> records()
{
    kit::KeyedArchive archive("Account");
    archive.setText("token", "0123456789abcdef");
    archive.setText("username", "13800000001");
    const QByteArray encoded = archive.encoded();

    const QVariantList channels{QVariantMap{{"title", "股票"}, {"type", "1001"}},
                                QVariantMap{{"title", "期货"}, {"type", "1002"}}};
    const QByteArray listed = kit::PropertyList::serialize(channels);

    return {
        {"keyed archive", encoded.left(encoded.size() / 2),
         [](const QString& path) { return kit::KeyedArchive::readFromFile(path).has_value(); },
         [archive](const QString& path) { return archive.writeToFile(path); }},
        {"property list", listed.left(listed.size() - 30),
         [](const QString& path) { return kit::PropertyList::readStored(path).isValid(); },
         [channels](const QString& path) { return kit::PropertyList::write(path, channels); }},
        {"user defaults", "[General]\nfirstLaunch=false\nsoun",
         [](const QString& path) { return kit::UserDefaults(path).contains("firstLaunch"); },
         [](const QString& path) {
             kit::UserDefaults defaults(path);
             defaults.setBool("firstLaunch", false);
             return defaults.synchronize();
         }},
    };
}

// The files found since `before` reports were waiting.
QList<Damage> foundSince(qsizetype before) { return StoredFile::unreported().mid(before); }

// Runs `check` for each record, in a folder of its own, with its damaged
// bytes at `path`; `names` are those it could be set aside under.
void forEachDamaged(const std::function<void(const Record&, const QString& path, const QStringList& names)>& check)
{
    for (const Record& record : records()) {
        SCOPED_TRACE(record.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("record");
        ASSERT_TRUE(writeFileBytes(path, record.damaged));
        check(record, path, setAsideNames(path));
    }
}

TEST(StoredRecords, ADamagedRecordIsSetAsideReportedAndKeptPastTheNextSave)
{
    forEachDamaged([](const Record& record, const QString& path, const QStringList& names) {
        // One set aside before: the next free name is taken.
        ASSERT_TRUE(writeFileBytes(names[0], "earlier"));

        const qsizetype before = StoredFile::unreported().size();
        EXPECT_FALSE(record.read(path));
        EXPECT_EQ(foundSince(before), (QList<Damage>{{path, names[1]}}));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(StoredFile::held(path));

        ASSERT_TRUE(record.save(path));
        EXPECT_TRUE(record.read(path));
        EXPECT_EQ(fileBytes(names[1]), record.damaged);
        EXPECT_EQ(fileBytes(names[0]), "earlier");
        EXPECT_EQ(foundSince(before).size(), 1);
    });
}

// As in a folder where nothing can be renamed (which holds for root too):
// every name a damaged file could be set aside under is taken.
TEST(StoredRecords, ADamagedRecordThatCannotBeSetAsideIsReportedSoAndNotSavedOver)
{
    forEachDamaged([](const Record& record, const QString& path, const QStringList& names) {
        for (const QString& name : names)
            ASSERT_TRUE(writeFileBytes(name, {}));

        const qsizetype before = StoredFile::unreported().size();
        EXPECT_FALSE(record.read(path));
        EXPECT_EQ(foundSince(before), (QList<Damage>{{path, QString()}}));
        EXPECT_TRUE(StoredFile::held(path));
        EXPECT_FALSE(record.save(path));
        EXPECT_FALSE(record.read(path));
        EXPECT_EQ(fileBytes(path), record.damaged);
        EXPECT_EQ(foundSince(before).size(), 1); // told once

        // Once a name is free it is set aside after all, and saved anew.
        ASSERT_TRUE(QFile::remove(names[0]));
        EXPECT_FALSE(record.read(path));
        EXPECT_EQ(foundSince(before).value(1), (Damage{path, names[0]}));
        EXPECT_FALSE(StoredFile::held(path));
        EXPECT_TRUE(record.save(path));
        EXPECT_TRUE(record.read(path));
        EXPECT_EQ(fileBytes(names[0]), record.damaged);
    });
}

} // namespace
