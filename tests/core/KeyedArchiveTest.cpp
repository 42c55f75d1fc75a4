/*
 * Tests for KeyedArchive, a named, ordered set of typed entries that encodes to bytes and decodes
 * back. sample() builds one entry of every kind, including a nested archive. The tests check four
 * things. decode(encoded()) gives an equal archive with the same key order. Setting a name again
 * keeps its position. Malformed bytes yield no value with the message "not an archive".
 * writeToFile replaces the file with the given permissions and leaves no other file beside it.
 */
#include "platform/core/data/KeyedArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using kit::KeyedArchive;

namespace {
KeyedArchive sample()
{
    // The nested archive has its own class name, checked after decoding to show that nested class
    // names survive.
    KeyedArchive inner("Host");
    inner.setText("nickname", QString::fromUtf8("老王"));
    inner.setInteger("grade", 3);

    KeyedArchive a("Record");
    a.setText("token", "abc");
    // An empty string and a null QString are stored as separate entries, and the round trip checks
    // that the difference survives.
    a.setText("empty", "");
    a.setText("none", QString());
    // This is 2^53 + 1, negated, which a double cannot hold exactly, so reading it back unchanged
    // shows the integer is not carried through floating point.
    a.setInteger("big", -9007199254740993LL);
    a.setNumber("ratio", 0.1);
    a.setBool("flag", true);
    // The timestamp has a nonzero millisecond part, so the check on it shows that milliseconds are
    // kept.
    a.setDate("when", QDateTime::fromMSecsSinceEpoch(1893456000123LL));
    // An invalid QDateTime is stored and must come back invalid.
    a.setDate("never", QDateTime());
    // The explicit length 3 keeps the zero bytes, which would otherwise end the QByteArray at the
    // first byte.
    a.setBytes("raw", QByteArray("\0\1\2", 3));
    a.setArchive("host", inner);
    return a;
}
} // namespace

TEST(KeyedArchive, RoundTripKeepsEveryEntryAndOrder)
{
    const KeyedArchive a = sample();
    QString error;
    auto b = KeyedArchive::decode(a.encoded(), &error);
    ASSERT_TRUE(b.has_value()) << error.toStdString();
    EXPECT_EQ(*b, a);
    EXPECT_EQ(b->className(), "Record");
    // Keys come back in insertion order, not sorted.
    EXPECT_EQ(b->keys(), (QStringList{"token", "empty", "none", "big", "ratio", "flag", "when", "never", "raw", "host"}));
    EXPECT_EQ(b->text("token"), "abc");
    EXPECT_FALSE(b->text("empty").isNull());
    EXPECT_TRUE(b->text("none").isNull());
    EXPECT_EQ(b->integer("big"), -9007199254740993LL);
    EXPECT_DOUBLE_EQ(b->number("ratio"), 0.1);
    EXPECT_TRUE(b->boolean("flag"));
    EXPECT_EQ(b->date("when").toMSecsSinceEpoch(), 1893456000123LL);
    EXPECT_FALSE(b->date("never").isValid());
    EXPECT_EQ(b->bytes("raw"), QByteArray("\0\1\2", 3));
    EXPECT_EQ(b->archive("host").text("nickname"), QString::fromUtf8("老王"));
    EXPECT_EQ(b->archive("host").className(), "Host");
    // Absent names read empty; conversions between text and numbers.
    EXPECT_TRUE(b->text("absent").isNull());
    EXPECT_FALSE(b->date("absent").isValid());
    // Reading an integer entry as text gives its decimal form.
    EXPECT_EQ(b->text("big"), "-9007199254740993");
    EXPECT_EQ(b->archive("host").text("grade"), "3");
}

TEST(KeyedArchive, SettingANameAgainReplacesItInPlace)
{
    KeyedArchive a;
    a.setText("a", "1");
    a.setText("b", "2");
    a.setInteger("a", 5);
    EXPECT_EQ(a.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(a.integer("a"), 5);
    a.remove("a");
    EXPECT_EQ(a.keys(), QStringList{"b"});
}

TEST(KeyedArchive, GarbageAndDamageAreNotAnArchive)
{
    const QByteArray good = sample().encoded();
    QList<QByteArray> bad = {
        QByteArray(),
        QByteArray("VKAR"),
        QByteArray("hello, this is not an archive at all"),
        QByteArray("{\"token\":\"abc\"}"),
        good.left(good.size() / 2),          // cut short
        good + QByteArray("tail"),           // trailing bytes
        QByteArray("VKAR") + QByteArray(2000, '\xff'), // huge lengths and counts
    };
    // Byte 5 set to 99 must also be rejected, with the same generic message as any other damage.
    QByteArray wrongVersion = good;
    wrongVersion[5] = char(99);
    bad << wrongVersion;
    // Every single-byte corruption either decodes to something or fails cleanly.
    for (int i = 0; i < good.size(); ++i) {
        // Each byte in turn is XORed with 0x5A and the result is ignored, so this only requires
        // decode to return on every such input.
        QByteArray damaged = good;
        damaged[i] = char(damaged[i] ^ 0x5A);
        (void)KeyedArchive::decode(damaged);
    }
    for (const QByteArray& b : bad) {
        QString error;
        EXPECT_FALSE(KeyedArchive::decode(b, &error).has_value()) << b.toHex().left(40).toStdString();
        // Every failure reports the one fixed message, whatever was wrong with the bytes.
        EXPECT_EQ(error, "not an archive");
    }
}

TEST(KeyedArchive, FileIsReplacedAtomicallyWithTheGivenPermissions)
{
    QTemporaryDir dir;
    // The sub folder does not exist yet, so writeToFile must create missing parent folders.
    const QString path = dir.filePath("sub/record.archive");
    const KeyedArchive a = sample();
    ASSERT_TRUE(a.writeToFile(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared, and ReadOwner | WriteOwner corresponds to 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto back = KeyedArchive::readFromFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, a);

    KeyedArchive b("Other");
    b.setText("x", "y");
    ASSERT_TRUE(b.writeToFile(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(KeyedArchive::readFromFile(path)->className(), "Other");
    // After the second write only the target file is in the folder, so nothing used for the
    // replacement is left behind.
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files), QStringList{"record.archive"});

    QString error;
    // A missing file gives no value and a non-empty error text.
    EXPECT_FALSE(KeyedArchive::readFromFile(dir.filePath("missing"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}
