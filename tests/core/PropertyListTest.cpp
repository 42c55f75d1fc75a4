/*
 * Tests for PropertyList, which writes a QVariant tree as an XML property list and reads it back;
 * files go under Folders::documents(). The tests check that each kind of value survives a write
 * and read, and that hand-written files with a doctype, comments and whitespace parse. Malformed
 * or non-XML input must yield an invalid QVariant. write must replace the file whole, refuse
 * values the format cannot hold, and leave no temporary files.
 */
#include "platform/core/data/Folders.h"
#include "platform/core/data/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace kit;

namespace {

QString pathFor(const QString& name)
{
    // Every test file lives in the documents folder, which the last test scans for leftover
    // temporary files.
    return QDir(Folders::documents()).filePath(name);
}

} // namespace

TEST(PropertyList, RoundTripKeepsEveryKindOfValue)
{
    const QDateTime date(QDate(2030, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    const QVariantMap original{
        {"channels", QVariantList{QVariantMap{{"title", "热门"}, {"type", "1000"}},
                                  QVariantMap{{"title", "股票"}, {"type", "1001"}}}},
        {"count", qint64(-42)},
        {"big", qint64(9007199254740993LL)},
        {"ratio", 0.1},
        {"on", true},
        {"off", false},
        {"when", date},
        {"blob", QByteArray("\x00\x01\xfe<&>", 6)},
        {"markup", "<b>&amp; \"quoted\"</b>"},
        {"empty", QVariantList{}},
        {"nested", QVariantMap{{"inner", QVariantMap{}}}},
    };
    const QString path = pathFor("roundtrip.plist");
    ASSERT_TRUE(PropertyList::write(path, original));
    const QVariant back = PropertyList::read(path);
    ASSERT_TRUE(back.isValid());
    const QVariantMap m = back.toMap();
    EXPECT_EQ(m.value("channels"), original.value("channels"));
    EXPECT_EQ(m.value("count").toLongLong(), -42);
    // An integer above 2^53 must come back exact, so it is not read through a double.
    EXPECT_EQ(m.value("big").toLongLong(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(m.value("ratio").toDouble(), 0.1);
    // A bool must come back typed as bool, not as an integer.
    EXPECT_EQ(m.value("on").typeId(), QMetaType::Bool);
    EXPECT_TRUE(m.value("on").toBool());
    EXPECT_FALSE(m.value("off").toBool());
    EXPECT_EQ(m.value("when").toDateTime(), date);
    // Bytes containing a zero and XML special characters must survive, so data is not written as
    // raw text.
    EXPECT_EQ(m.value("blob").toByteArray(), QByteArray("\x00\x01\xfe<&>", 6));
    // Markup in a string must be escaped on write and unescaped on read, giving back the same
    // text, literal &amp; included.
    EXPECT_EQ(m.value("markup").toString(), "<b>&amp; \"quoted\"</b>");
    // An empty list must stay a list rather than come back invalid or as another type.
    EXPECT_EQ(m.value("empty").typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(m.value("nested").toMap().value("inner").toMap().isEmpty());
}

TEST(PropertyList, ReadsAHandWrittenFileWithDoctypeAndComments)
{
    // The data element's base64 is split across lines with tabs, and the integer has spaces around
    // it. Both must be read past the whitespace.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<!-- tiles -->\n<dict>\n\t<key>数组</key>\n\t<array>\n"
        "\t\t<dict><key>label</key><string>鲜花</string><key>image</key><string>flower</string></dict>\n"
        "\t</array>\n\t<key>n</key><integer> 7 </integer>\n"
        "\t<key>d</key><data>\n\tAAEC\n\tAw==\n\t</data>\n</dict>\n</plist>\n";
    const QVariantMap m = PropertyList::parse(xml).toMap();
    // Non-ASCII keys are kept as written.
    ASSERT_EQ(m.value("数组").toList().size(), 1);
    EXPECT_EQ(m.value("数组").toList()[0].toMap().value("label").toString(), "鲜花");
    EXPECT_EQ(m.value("n").toLongLong(), 7);
    EXPECT_EQ(m.value("d").toByteArray(), QByteArray("\x00\x01\x02\x03", 4));
}

TEST(PropertyList, UnreadableInputAnswersInvalid)
{
    const char* cases[] = {
        "",
        "garbage \x01\x02\xff",
        "<plist version=\"1.0\"><array><string>a</string></plist>",      // not closed properly
        "<plist><dict><key>k</key></dict></plist>",                      // key without value
        "<plist><dict><string>v</string></dict></plist>",                 // value without key
        "<plist><integer>12x</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>!!!not base64!!!</data></plist>",
        "<plist><widget/></plist>",
        "<plist><string>a</string><string>b</string></plist>",            // two roots
        "<plist><string>a<b/></string></plist>",
        "<dict><key>k</key><string>v</string></dict>",                    // no plist root
        "<plist></plist>",
        "bplist00\x00\x01",                                               // binary form
    };
    for (const char* xml : cases)
        EXPECT_FALSE(PropertyList::parse(QByteArray(xml)).isValid()) << xml;

    // Deep nesting does not exhaust the stack.
    QByteArray deep = "<plist>";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    // The input is also never closed, so it must be invalid however the depth is handled.
    EXPECT_FALSE(PropertyList::parse(deep).isValid());

    EXPECT_FALSE(PropertyList::read(pathFor("missing.plist")).isValid());
    QFile f(pathFor("garbage.plist"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes are not XML, so read must fail on the content, not on opening the file.
    f.write("\x89PNG\r\n\x1a\n not a property list");
    f.close();
    EXPECT_FALSE(PropertyList::read(f.fileName()).isValid());
}

TEST(PropertyList, WriteReplacesAtomicallyAndRefusesUnwritableValues)
{
    const QString path = pathFor("secetedType.plist");
    ASSERT_TRUE(PropertyList::write(path, QVariantList{"a", "b"}));
    // A value the format cannot hold leaves the existing file as it was.
    EXPECT_FALSE(PropertyList::write(path, QVariantList{"x", QVariant(QPointF(1, 2))}));
    EXPECT_EQ(PropertyList::read(path).toList(), (QVariantList{"a", "b"}));
    // A QStringList is accepted and reads back as a list of strings.
    EXPECT_TRUE(PropertyList::write(path, QStringList{"c"}));
    EXPECT_EQ(PropertyList::read(path).toList(), QVariantList{"c"});
    // Hidden files count too: no file matching *.plist.* may be left after these writes.
    EXPECT_TRUE(QDir(Folders::documents()).entryList(QStringList{"*.plist.*"}, QDir::Files | QDir::Hidden).isEmpty());
}
