/*
 * Checks the string helpers with fixed inputs and expected outputs. The digests are returned as
 * lowercase hex text; MD5 hashes the text's UTF-8 bytes up to the first zero character, while HMAC
 * covers the whole text. Also checked are the hex encoding of raw bytes, the Chinese-only test,
 * hex colours and the multi-line dumps of dictionaries and arrays.
 */
#include "common/net/CollectionLog.h"
#include "common/helpers/ColorExtensions.h"
#include "common/net/StringHash.h"
#include "common/net/StringValid.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

TEST(StringHashTest, DigestsAsLowerCaseHex)
{
    struct Case {
        QString (*fn)(const QString&);
        const char* in;
        const char* out;
    } cases[] = {
        {StringHash::md5String, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {StringHash::md5String, "123456", "e10adc3949ba59abbe56e057f20f883e"},
        {StringHash::sha1String, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {StringHash::sha256String, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.in)), QString(c.out)) << c.in;
    // A 64-byte digest gives 128 hex characters, two for each byte.
    EXPECT_EQ(StringHash::sha512String("abc").size(), 128);
    // The helper's MD5 of non-ASCII text must equal Qt's MD5 of that text's UTF-8 bytes, encoded
    // by stringFromBytes.
    EXPECT_EQ(StringHash::md5String(QString::fromUtf8("密码")), StringHash::stringFromBytes(
        QCryptographicHash::hash(QString::fromUtf8("密码").toUtf8(), QCryptographicHash::Md5).constData(), 16));
}

TEST(StringHashTest, DigestStopsAtZeroButHmacTakesWholeText)
{
    const QString withZero = QString("abc") + QChar(0) + "def";
    // The embedded QChar(0) cuts the MD5 input short, so "abc\0def" hashes like "abc".
    EXPECT_EQ(StringHash::md5String(withZero), StringHash::md5String("abc"));
    EXPECT_NE(StringHash::hmacSHA256StringWithKey(withZero, "k"), StringHash::hmacSHA256StringWithKey("abc", "k"));
    // RFC 4231 test case 2.
    EXPECT_EQ(StringHash::hmacSHA256StringWithKey("what do ya want for nothing?", "Jefe"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(StringHash::hmacSHA1StringWithKey("what do ya want for nothing?", "Jefe"),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    const char bytes[] = {0x00, 0x0f, char(0xab)};
    // Each byte becomes two lowercase digits with a leading zero: 0x00, 0x0f and 0xab give "00",
    // "0f" and "ab".
    EXPECT_EQ(StringHash::stringFromBytes(bytes, 3), "000fab");
}

TEST(StringValidTest, ChineseOnly)
{
    EXPECT_TRUE(StringValid::isChinese(QString::fromUtf8("首页")));
    EXPECT_FALSE(StringValid::isChinese(QString::fromUtf8("首页1")));
    // An empty string does not count as Chinese.
    EXPECT_FALSE(StringValid::isChinese(""));
}

TEST(ColorExtensionsTest, HexComponents)
{
    // The value splits into bytes from the top: 0xFF, 0x63 and 0x47 give red 255, green 99 and
    // blue 71. Alpha defaults to 1.
    const QColor c = ColorExtensions::colorWithHex(0xFF6347);
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 99);
    EXPECT_EQ(c.blue(), 71);
    EXPECT_DOUBLE_EQ(c.alphaF(), 1.0);
    EXPECT_NEAR(ColorExtensions::colorWithHex(0x3A5899, 0.5).alphaF(), 0.5, 0.01);
    EXPECT_EQ(ColorExtensions::colorWithHex(0x3A5899), ColorExtensions::themeColor());
}

TEST(CollectionLogTest, DumpsWithoutTrailingComma)
{
    // An empty dictionary still prints both braces, each on its own line.
    EXPECT_EQ(CollectionLog::descriptionOfDictionary({}), "{\n}");
    EXPECT_EQ(CollectionLog::descriptionOfDictionary({{"name", QString::fromUtf8("张三")}}),
              QString::fromUtf8("{\n\tname : 张三\n}"));
    EXPECT_EQ(CollectionLog::descriptionOfArray({1, "a"}), "[\n\t1,\n\ta\n]");
    // Entries are separated by ",\n". A nested list opens on the key's line, and its items and
    // closing bracket are indented by a single tab at most.
    EXPECT_EQ(CollectionLog::descriptionOfDictionary({{"a", QVariantList{1}}, {"b", 2}}),
              "{\n\ta : [\n\t1\n],\n\tb : 2\n}");
}
