/*
 * Tests how KTAccount is built from a login reply's result, and how KTAccountTool saves, reads,
 * updates and removes that record in a keyed-archive file. The fixture points kit::Folders at a
 * fresh temporary root for each test and clears it in TearDown, so no account file carries over
 * between tests. A virtual clock drives kit::Date, and kit::Clock::advance moves time forward
 * exactly. The tests show that account() decodes the file again on each call. It answers nothing
 * when the file is missing, unreadable, of another archive class, or when the record's expiry has
 * passed. The expiry is the reply's "expires" seconds added to the moment the record was built.
 */
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Clock.h"
#include "platform/core/time/Date.h"
#include "platform/core/data/Folders.h"
#include "platform/core/data/KeyedArchive.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test gets its own application root, so no account file leaks between them.
class AccountStore : public ::testing::Test {
protected:
    // Every account path, including accountFilePath, is resolved under this temporary root for the
    // length of the test.
    void SetUp() override { kit::Folders::setRoot(root.path()); }
    void TearDown() override { kit::Folders::setRoot(QString()); }

    QTemporaryDir root;
    // Time stands still unless a test advances this clock, so expiry comparisons can expect exact
    // second counts.
    testing_support::VirtualClock clock;
};

// The 24 reply keys that KTAccount keeps as text; the archive adds expires_time as a 25th field.
const char* const kTextKeys[] = {"token", "type", "gender", "expires", "username", "email", "nickname",
                                 "headimage", "phone", "sharecode", "gradeid", "expervalue",
                                 "veltoramoney", "balance", "signature", "qq", "weixin", "sina",
                                 "roomcode", "usertype", "roomid", "job", "emcid", "emcpwd"};

// A login reply's "result" with a distinct value under every key.
QJsonObject fullResult()
{
    QJsonObject o;
    for (const char* key : kTextKeys)
        o.insert(key, QString("v_") + key);
    o.insert("expires", 7200);
    o.insert("gradeid", 12);
    o.insert("nickname", QString::fromUtf8("小明<b>"));
    return o;
}

// Returns only the permission bits, or 0 when stat fails, so a missing file never matches 0600.
mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

} // namespace

TEST_F(AccountStore, AccountWithDictReadsEveryKeyAsText)
{
    // Numbers become their decimal text, as in 12 to "12" and 7200 to "7200".
    const KTAccount a = KTAccount::accountWithDict(fullResult());
    EXPECT_EQ(a.token, "v_token");
    EXPECT_EQ(a.type, "v_type");
    EXPECT_EQ(a.gradeid, "12");
    EXPECT_EQ(a.expires, "7200");
    EXPECT_EQ(a.nickname, QString::fromUtf8("小明<b>"));
    EXPECT_EQ(a.emcpwd, "v_emcpwd");
    EXPECT_EQ(a.roomid, "v_roomid");

    // Keys that KTAccount does not know, such as "unknown" and "ID", are ignored; a missing key,
    // like an explicit null, leaves a null string.
    const KTAccount sparse = KTAccount::accountWithDict(
        QJsonDocument::fromJson(R"({"token":"t","signature":null,"unknown":"x","ID":"y"})").object());
    EXPECT_EQ(sparse.token, "t");
    EXPECT_TRUE(sparse.signature.isNull()); // null reads as empty, without a value
    EXPECT_TRUE(sparse.phone.isNull());
}

TEST_F(AccountStore, ExpiresAsTextOrNumberSetsTheSameExpiry)
{
    // The clock does not move during the loop, so each record's expiry can be compared with this
    // single moment to the second.
    const QDateTime now = kit::Date::now().toDateTime();
    struct Case {
        const char* result;
        qint64 seconds;
    } cases[] = {
        {R"({"expires":"7200"})", 7200},
        {R"({"expires":7200})", 7200},
        {R"({"expires":" 60"})", 60},
        {R"({"expires":""})", 0},
        {R"({"expires":null})", 0},
        {R"({})", 0},
        {R"({"expires":"soon"})", 0},
    };
    // Text and numbers give the same expiry, and a leading space is accepted. Empty, null, missing
    // or non-numeric values give 0 seconds, so the expiry equals the moment of creation.
    for (const Case& c : cases) {
        const KTAccount a = KTAccount::accountWithDict(QJsonDocument::fromJson(c.result).object());
        EXPECT_EQ(now.secsTo(a.expires_time), c.seconds) << c.result;
    }
}

TEST_F(AccountStore, AllFieldsRoundTripThroughTheFile)
{
    KTAccount a = KTAccount::accountWithDict(fullResult());
    a.signature = QString(); // a field without a value stays without one
    a.email = "";
    // Saving and reading back must keep the difference between a null string (signature) and an
    // empty one (email).
    KTAccountTool::saveAccount(a);

    const auto back = KTAccountTool::account();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, a);
    EXPECT_TRUE(back->signature.isNull());
    EXPECT_FALSE(back->email.isNull());
    EXPECT_EQ(back->expires_time, a.expires_time);

    // The archive holds the 25 fields under their names, in the record's order.
    auto archive = kit::KeyedArchive::readFromFile(KTAccountTool::accountFilePath());
    ASSERT_TRUE(archive.has_value());
    // The file holds the 25 fields in the record's own order, which differs from the order of
    // kTextKeys.
    EXPECT_EQ(archive->keys(),
              (QStringList{"token", "type", "expires", "username", "email", "nickname", "headimage", "phone",
                           "sharecode", "gradeid", "expervalue", "veltoramoney", "balance", "signature", "qq",
                           "weixin", "sina", "roomcode", "expires_time", "usertype", "gender", "roomid", "job",
                           "emcid", "emcpwd"}));
    // Each archived text must equal what the mapper gives for the same record, so numeric fields
    // are stored as their text.
    const QJsonObject saved = kit::Mapper::toJson(a);
    for (const char* key : kTextKeys)
        EXPECT_EQ(archive->text(key), saved.value(key).toString()) << key;
    EXPECT_TRUE(archive->text("signature").isNull());
    EXPECT_EQ(archive->text("token"), "v_token");
    EXPECT_EQ(KTAccountTool::accountFilePath(), root.path() + "/Documents/account.archiver");
}

// Each account() call returns a new decode of the file, so changing a returned copy never changes
// what the next read sees.
TEST_F(AccountStore, EveryReadIsANewRecordFromTheFile)
{
    KTAccountTool::saveAccount(KTAccount::accountWithDict(fullResult()));
    auto first = KTAccountTool::account();
    ASSERT_TRUE(first.has_value());
    first->token = "changed in memory";
    EXPECT_EQ(KTAccountTool::account()->token, "v_token");

    // A later save wins, also when written by someone else.
    KTAccount other = *first;
    other.token = "second";
    KTAccountTool::saveAccount(other);
    EXPECT_EQ(KTAccountTool::account()->token, "second");
}

// With expires 7200, the record is still valid after 7199 + 1 seconds, when the clock equals the
// expiry, and counts as expired 0.001 seconds later.
TEST_F(AccountStore, ExpiryOnTheClockCountsTheEqualMoment)
{
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "t"}, {"expires", "7200"}}));
    kit::Clock::advance(7199.0);
    EXPECT_TRUE(KTAccountTool::account().has_value());
    kit::Clock::advance(1.0); // now == expires_time: still counts
    EXPECT_TRUE(KTAccountTool::account().has_value());
    kit::Clock::advance(0.001);
    EXPECT_FALSE(KTAccountTool::account().has_value());
    // The expired record stays in the file until the next write.
    EXPECT_TRUE(QFile::exists(KTAccountTool::accountFilePath()));
}

// With no expires, the expiry equals the creation moment, so the record is valid only until the
// clock moves.
TEST_F(AccountStore, ReplyWithoutExpiresCountsOnlyAtItsCreationMoment)
{
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "t"}}));
    EXPECT_TRUE(KTAccountTool::account().has_value());
    kit::Clock::advance(0.001);
    EXPECT_FALSE(KTAccountTool::account().has_value());
}

// An invalid expires_time counts as expired, so account() answers nothing and update() finds no
// account to change.
TEST_F(AccountStore, RecordWithoutExpiryCountsAsExpired)
{
    // A record filled by the mapper from a reply without expires_time has
    // none; keys the record lacks are ignored.
    KTAccount edited;
    kit::Mapper::fill(edited, QJsonDocument::fromJson(R"({"token":"t","type":2,"nickname":"新名字",
        "signature":null,"job":"analyst","unknownKey":"x","ID":5})").object());
    EXPECT_EQ(edited.type, "2");
    EXPECT_EQ(edited.nickname, QString::fromUtf8("新名字"));
    EXPECT_EQ(edited.job, "analyst");
    EXPECT_TRUE(edited.signature.isNull());
    EXPECT_FALSE(edited.expires_time.isValid());
    KTAccountTool::saveAccount(edited);
    EXPECT_FALSE(KTAccountTool::account().has_value());
    EXPECT_FALSE(KTAccountTool::update("t", [](KTAccount&) {}));

    // A reply that does carry expires_time sets it.
    KTAccount timed;
    // expires_time in a reply is read as seconds since the epoch: now + 10 gives an expiry 10
    // seconds ahead.
    kit::Mapper::fill(timed, QJsonObject{{"expires_time", kit::Date::now().secondsSinceEpoch() + 10}});
    EXPECT_EQ(kit::Date::now().toDateTime().secsTo(timed.expires_time), 10);
}

// update() changes the stored record only when the token matches, and it keeps the stored expiry
// even if the callback clears it: with expires 100, the record is still valid at 100 seconds and
// gone at 101.
TEST_F(AccountStore, UpdateKeepsTheExpiryAndOnlyTouchesTheSameAccount)
{
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "t"}, {"expires", 100}}));
    EXPECT_FALSE(KTAccountTool::update("another", [](KTAccount& a) { a.nickname = "x"; }));
    EXPECT_TRUE(KTAccountTool::update("t", [](KTAccount& a) {
        a.nickname = "x";
        a.expires_time = QDateTime(); // what a mapper fill without the key leaves
    }));
    EXPECT_EQ(KTAccountTool::account()->nickname, "x");
    kit::Clock::advance(100.0);
    EXPECT_TRUE(KTAccountTool::account().has_value());
    kit::Clock::advance(1.0);
    EXPECT_FALSE(KTAccountTool::account().has_value());
}

// A record that has been read back carries its expires_time, so saving it again with a new picture
// keeps the same expiry.
TEST_F(AccountStore, AvatarChangeKeepsTheExpiry)
{
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "t"}, {"expires", 100}}));
    KTAccount a = *KTAccountTool::account();
    a.headimage = "http://host/face.png";
    KTAccountTool::saveAccount(a);
    kit::Clock::advance(100.0);
    ASSERT_TRUE(KTAccountTool::account().has_value());
    EXPECT_EQ(KTAccountTool::account()->headimage, "http://host/face.png");
    kit::Clock::advance(1.0);
    EXPECT_FALSE(KTAccountTool::account().has_value());
}

// Reading with no file answers nothing, and removing with no file creates nothing.
TEST_F(AccountStore, NoFileAndRemoval)
{
    EXPECT_FALSE(KTAccountTool::account().has_value());
    KTAccountTool::removeAccount(); // without a file: nothing happens
    EXPECT_FALSE(QFile::exists(KTAccountTool::accountFilePath()));

    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "t"}, {"expires", 60}}));
    ASSERT_TRUE(KTAccountTool::account().has_value());
    KTAccountTool::removeAccount();
    EXPECT_FALSE(QFile::exists(KTAccountTool::accountFilePath()));
    EXPECT_FALSE(KTAccountTool::account().has_value());
}

// Garbage bytes, an empty file, an archive of another class and a directory at the path each make
// account() answer nothing, without failing.
TEST_F(AccountStore, UnreadableOrForeignFilesAnswerNoAccount)
{
    const QString path = KTAccountTool::accountFilePath();
    auto writeRaw = [&](const QByteArray& bytes) {
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };

    writeRaw("garbage that is no archive");
    EXPECT_FALSE(KTAccountTool::account().has_value());
    writeRaw(QByteArray());
    EXPECT_FALSE(KTAccountTool::account().has_value());

    // A well-formed archive of some other record is not an account.
    kit::KeyedArchive other("KTChatModel");
    other.setText("token", "t");
    ASSERT_TRUE(other.writeToFile(path));
    EXPECT_FALSE(KTAccountTool::account().has_value());

    // A file the process may not read (a folder in its place reads as nothing too).
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(KTAccountTool::account().has_value());
    // removeAccount at a path that is a directory must not disturb the test; rmdir then clears the
    // path for the next step.
    KTAccountTool::removeAccount();
    QDir().rmdir(path);

    // Saving over garbage replaces it.
    writeRaw("garbage");
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "t"}, {"expires", 60}}));
    EXPECT_EQ(KTAccountTool::account()->token, "t");
}

// The file must be readable and writable by its owner only, even when it replaces a world-readable
// one.
TEST_F(AccountStore, FileIsReadableByItsUserOnly)
{
    const QString path = KTAccountTool::accountFilePath();
    // Also when an earlier file was left world-readable.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "secret"}, {"emcpwd", "pw"}}));
    EXPECT_EQ(fileMode(path), 0600u);
    // Hidden files are listed too, so no second or leftover file may remain beside
    // account.archiver.
    EXPECT_EQ(QDir(root.path() + "/Documents").entryList(QDir::Files | QDir::Hidden), QStringList{"account.archiver"});
}

// A read keeps the record it decoded; a file replaced by another writer (here
// an archive written beside the tool, same length) is read again, as is one
// removed from outside.
TEST_F(AccountStore, RecordChangedOutsideTheToolIsReadAgain)
{
    KTAccountTool::saveAccount(KTAccount::accountWithDict(QJsonObject{{"token", "aaaa"}, {"expires", 60}}));
    ASSERT_EQ(KTAccountTool::account()->token, "aaaa");
    EXPECT_EQ(KTAccountTool::account()->token, "aaaa");

    // Both tokens are four characters long, so the rewritten file keeps its length; the re-read
    // must detect the change by other means.
    kit::KeyedArchive other(QString::fromLatin1(KTAccount::ArchiveClassName));
    KTAccount::accountWithDict(QJsonObject{{"token", "bbbb"}, {"expires", 60}}).encodeWithCoder(other);
    ASSERT_TRUE(other.writeToFile(KTAccountTool::accountFilePath()));
    EXPECT_EQ(KTAccountTool::account()->token, "bbbb");

    ASSERT_TRUE(QFile::remove(KTAccountTool::accountFilePath()));
    EXPECT_FALSE(KTAccountTool::account().has_value());
}
