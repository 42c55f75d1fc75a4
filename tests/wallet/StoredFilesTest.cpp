#include "app/AppDelegate.h"
#include "platform/core/data/StoredFile.h"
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
