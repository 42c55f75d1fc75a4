#include "app/AppDelegate.h"
#include "common/helpers/HUDHelper.h"
#include "platform/core/data/StoredFile.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "tests/wallet/WalletFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the store and the purchase coordinator read back at start-up, when
// something other than their own file lies in its place.
class StoredFilesTest : public WalletFixture {
protected:
    static bool present(const QString& path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    }
    static void removeEntry(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }
    // A record the application parses back, damaged (cut short).
    struct DamagedRecord {
        const char* name;
        std::function<QString()> path;
        std::function<QByteArray()> bytes;
        bool account = false; // the account record itself: the start fetches a guest
        bool readAtPurchase = false; // else read at the start
        bool fifo = false; // no bytes: a FIFO in the file's place
    };
    static QList<DamagedRecord> damagedRecords(const KTAccount& account)
    {
        return {
            {"purchase records", [] { return KTPurchaseRecords::filePath(); },
             [] {
                 return QByteArray(R"({"buyers":{"b1":{"username":"13800000001","token":"t1"}},"credited":["T1"],)"
                                   R"("onRecord":[{"transaction":"T9","product":"com.quillon.gift1","buyer":"b1",)");
             }},
            {"transactions", [] { return storeFile(); },
             [] {
                 return QByteArray(R"([{"local":"L1","id":"T1","product":"com.quillon.gift1","quantity":1,)"
                                   R"("user":"b1","state":1,"charging":true},{"local":"L2","id":)");
             }},
            {"device id", [] { return kit::Folders::root() + "/Library/Store/device"; },
             [] { return QByteArray("3f2a9c1e-77b4-4c"); }, false, true},
            {"account record", [] { return KTAccountTool::accountFilePath(); },
             [account] {
                 KTAccountTool::saveAccount(account);
                 const QByteArray whole = testing_support::fileBytes(KTAccountTool::accountFilePath());
                 return whole.left(whole.size() / 2);
             },
             true},
        };
    }
    // Lays the record's damaged bytes (or a FIFO) in its place; answers them.
    static QByteArray damage(const DamagedRecord& record)
    {
        const QString path = record.path();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (record.fifo) {
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            return {};
        }
        const QByteArray damaged = record.bytes();
        EXPECT_TRUE(testing_support::writeFileBytes(path, damaged));
        return damaged;
    }
    // Launches (the account record damaged: without an account), then buys
    // the first pack from the live room's wallet and waits until the store
    // has sold it and the application has finished it. Answers every HUD
    // text shown from the start on, once the user has been told of a damaged
    // file.
    QSet<QString> launchAndBuy(const DamagedRecord& record, const KTAccount& account)
    {
        QSet<QString> told;
        auto toldOfDamage = [&] {
            for (const QString& text : hudTexts())
                told.insert(text);
            return told.contains(AppDelegate::kStoredFileSetAside) || told.contains(AppDelegate::kStoredFileKept);
        };
        const qsizetype sold = standin_.store().purchases().size();
        launch(record.account ? std::nullopt : std::optional<KTAccount>(account));
        EXPECT_TRUE(record.readAtPurchase || settle(toldOfDamage));
        if (record.account)
            return told; // the start has stored a guest's record (which launch() removes)
        buyPack(presentWallet(), 0);
        EXPECT_TRUE(settle([&] {
            return toldOfDamage() && unfinished() == 0 && standin_.store().purchases().size() == sold + 1;
        }));
        return told;
    }
};

TEST_F(StoredFilesTest, ABadFileInPlaceOfAStoredOneIsSetAsideAndTheApplicationStarts)
{
    struct File {
        const char* name;
        std::function<QString()> path;
        bool account = false; // the account record itself: the start fetches a guest
    };
    struct Kind {
        const char* name;
        std::function<bool(const QString&)> make;
    };
    const QList<File> files{
        {"purchase records", [] { return KTPurchaseRecords::filePath(); }},
        {"transactions", [] { return storeFile(); }},
        {"receipt", [] { return kit::PaymentQueue::appStoreReceiptPath(); }},
        {"account record", [] { return KTAccountTool::accountFilePath(); }, true},
    };
    const QList<Kind> kinds{
        {"fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"link to /dev/zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"300 MB file", [](const QString& p) {
             QFile f(p); // sparse: no disk is spent on it
             return f.open(QIODevice::WriteOnly) && f.resize(300LL * 1024 * 1024);
         }},
    };
    const KTAccount account = loggedIn(kUser);
    for (const File& file : files) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(file.name) + ", " + kind.name);
            const QString path = file.path();
            QDir().mkpath(QFileInfo(path).absolutePath());
            removeEntry(path);
            ASSERT_TRUE(kind.make(path));

            // The window and its screens stand (launch waits for them).
            launch(file.account ? std::nullopt : std::optional<KTAccount>(account));
            ASSERT_TRUE(settle([&] { return hudTexts().contains(AppDelegate::kStoredFileSetAside); }));
            EXPECT_TRUE(present(path + ".bad"));
            EXPECT_FALSE(present(path));
            if (!file.account) {
                EXPECT_NE(openWallet(), nullptr);
            }

            end();
            removeEntry(path + ".bad");
            forgetStore();
        }
    }
}

// A record whose bytes do not parse is set aside at its first reading
// (at the start, or at the purchase for the device id) and reported; the
// save that follows (the purchase's, or the guest's record the start
// fetches) leaves the damaged bytes in the copy.
TEST_F(StoredFilesTest, ADamagedRecordIsSetAsideReportedAndKeptPastTheNextSave)
{
    const KTAccount account = loggedIn(kUser);
    for (const DamagedRecord& record : damagedRecords(account)) {
        SCOPED_TRACE(record.name);
        const QString path = record.path();
        const QByteArray damaged = damage(record);

        const QSet<QString> told = launchAndBuy(record, account);
        EXPECT_TRUE(told.contains(AppDelegate::kStoredFileSetAside));
        EXPECT_EQ(testing_support::fileBytes(path + ".bad"), damaged);
        if (!record.account) {
            EXPECT_TRUE(present(path)); // saved anew
            EXPECT_NE(testing_support::fileBytes(path), damaged);
        }

        end();
        removeEntry(path + ".bad");
        forgetStore();
    }
}

// When the damaged record cannot be set aside (every name it could take is
// taken: unlike a read-only folder, that holds for root too) the user is not
// told a copy was kept, and the purchase does not save over it.
TEST_F(StoredFilesTest, ADamagedRecordThatCannotBeSetAsideIsReportedSoAndNotSavedOver)
{
    const KTAccount account = loggedIn(kUser);
    QList<DamagedRecord> records = damagedRecords(account);
    // No file at all, which was said to be set aside though it could not be.
    records.append({"a FIFO for the transactions", [] { return storeFile(); }, {}, false, false, true});
    for (const DamagedRecord& record : std::as_const(records)) {
        if (record.account)
            continue; // the guest the start fetches could not be stored either
        SCOPED_TRACE(record.name);
        const QString path = record.path();
        const QByteArray damaged = damage(record);
        const QStringList names = testing_support::setAsideNames(path);
        for (const QString& name : names)
            ASSERT_TRUE(testing_support::writeFileBytes(name, {}));

        const QSet<QString> told = launchAndBuy(record, account);
        EXPECT_TRUE(told.contains(AppDelegate::kStoredFileKept));
        EXPECT_FALSE(told.contains(AppDelegate::kStoredFileSetAside));
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(S_ISFIFO(st.st_mode), record.fifo);
        if (!record.fifo) {
            EXPECT_EQ(testing_support::fileBytes(path), damaged);
        }

        end();
        for (const QString& name : names)
            removeEntry(name);
        removeEntry(path);
        kit::StoredFile::load(path); // found missing: no longer held
        forgetStore();
    }
}

TEST(StoredFileTest, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString regular = dir.filePath("regular");
    QFile f(regular);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345678");
    f.close();
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(regular, link));
    const QString dangling = dir.filePath("dangling");
    ASSERT_TRUE(QFile::link(dir.filePath("nothing"), dangling));

    using State = kit::StoredFile::State;
    const struct {
        QString path;
        qint64 bound;
        State state;
    } cases[] = {
        {regular, 8, State::Read},       {regular, 7, State::Bad},   {link, 8, State::Read},
        {dir.path(), 8, State::Bad},     {dangling, 8, State::Bad},  {dir.filePath("none"), 8, State::Missing},
        {QStringLiteral("/dev/zero"), 8, State::Bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " within " + std::to_string(c.bound));
        const auto got = kit::StoredFile::read(c.path, c.bound);
        EXPECT_EQ(got.state, c.state);
        EXPECT_EQ(got.bytes, c.state == State::Read ? QByteArray("12345678") : QByteArray());
    }
}

} // namespace

// What the user is told of a damaged file is read whole: each message fits
// the message panel of the phone-sized window on its one line.
TEST(StoredFileMessages, EachFitsTheMessagePanelWhole)
{
    testing_support::VirtualClock clock;
    kit::Window window;
    window.makeKeyAndVisible();
    for (const char* text : {AppDelegate::kStoredFileSetAside, AppDelegate::kStoredFileKept}) {
        SCOPED_TRACE(text);
        HUDHelper::showError(QString::fromUtf8(text), &window);
        const QList<kit::ProgressHUD*> huds = window.findChildren<kit::ProgressHUD*>();
        ASSERT_FALSE(huds.isEmpty());
        const kit::Label* label = huds.last()->label();
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_GE(label->frame().width(), kit::Label::measure(label->text(), label->font()).width());
        kit::Clock::advance(2.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
