/*
 * Tests for kit::Mapper, which fills plain structs from JSON objects. Each type has a ModelSchema
 * that binds JSON keys to member pointers, with nested() for a sub-model and array() for a list of
 * models. The three schemas below describe a small course record. The tests cover renamed keys,
 * conversion from strings and numbers, null and missing keys, whole-array mapping, and conversion
 * back to JSON.
 */
#include "platform/core/data/ModelMapper.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Parses JSON text into an object; text that does not parse to an object yields an empty object.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

struct Host {
    QString nickname;
    int grade = 0;
    static const kit::ModelSchema<Host>& schema()
    {
        // Built once on first call and reused afterwards; each field() call adds one key-to-member
        // binding and the calls chain.
        static const auto s = kit::ModelSchema<Host>().field("nickname", &Host::nickname).field("grade", &Host::grade);
        return s;
    }
};

struct Tag {
    QString name;
    static const kit::ModelSchema<Tag>& schema()
    {
        static const auto s = kit::ModelSchema<Tag>().field("name", &Tag::name);
        return s;
    }
};

struct Course {
    QString ID;
    QString title;
    QString descriptionTitle;
    QString views;
    bool free = false;
    double price = 0;
    Host host;
    QList<Tag> tags;
    static const kit::ModelSchema<Course>& schema()
    {
        // Two JSON keys differ from the member names: id fills ID and description fills
        // descriptionTitle. JSON keys spelled like the member names are ignored.
        static const auto s = kit::ModelSchema<Course>()
                                  .field("id", &Course::ID)
                                  .field("title", &Course::title)
                                  .field("description", &Course::descriptionTitle)
                                  .field("views", &Course::views)
                                  .field("free", &Course::free)
                                  .field("price", &Course::price)
                                  .nested("host", &Course::host)
                                  .array("tags", &Course::tags);
        return s;
    }
};

} // namespace

TEST(ModelMapper, FillsRenamedNestedAndArrayFields)
{
    // Values arrive in types other than their members: numbers into text, "1" into a bool, "9.5"
    // into a double and "3" into an int. Unknown keys at any level are skipped.
    const Course c = kit::Mapper::fromJson<Course>(object(R"({
        "id": 17, "title": "K线入门", "description": "第一课", "views": 1200,
        "free": "1", "price": "9.5",
        "host": {"nickname": "老王", "grade": "3", "unknown": 1},
        "tags": [{"name": "stocks"}, {"name": "gold"}, 5],
        "ID": "ignored", "descriptionTitle": "ignored", "extra": {"x": 1}
    })"));
    EXPECT_EQ(c.ID, "17");
    EXPECT_EQ(c.title, QString::fromUtf8("K线入门"));
    EXPECT_EQ(c.descriptionTitle, QString::fromUtf8("第一课"));
    EXPECT_EQ(c.views, "1200"); // a number into a text field reads as its decimal text
    EXPECT_TRUE(c.free);
    EXPECT_DOUBLE_EQ(c.price, 9.5);
    EXPECT_EQ(c.host.nickname, QString::fromUtf8("老王"));
    EXPECT_EQ(c.host.grade, 3);
    // The non-object element still takes a slot, so three elements give three tags.
    ASSERT_EQ(c.tags.size(), 3);
    EXPECT_EQ(c.tags[0].name, "stocks");
    EXPECT_EQ(c.tags[1].name, "gold");
    EXPECT_TRUE(c.tags[2].name.isNull()); // a non-object element gives an empty model
}

TEST(ModelMapper, NullReadsAsEmptyAndMissingKeysLeaveFieldsAlone)
{
    Course c;
    c.title = "before";
    c.views = "before";
    c.host.nickname = "before";
    c.tags = {Tag{"before"}};
    // null for a text, nested or array field resets it to empty, while views, absent from the
    // object, keeps its old value.
    kit::Mapper::fill(c, object(R"({"title": null, "host": null, "tags": null})"));
    EXPECT_TRUE(c.title.isEmpty());
    EXPECT_TRUE(c.host.nickname.isEmpty());
    EXPECT_TRUE(c.tags.isEmpty());
    EXPECT_EQ(c.views, "before");

    // An empty object leaves every field at its default, such as a null QString and false.
    const Course empty = kit::Mapper::fromJson<Course>(QJsonObject());
    EXPECT_TRUE(empty.ID.isNull());
    EXPECT_FALSE(empty.free);
}

TEST(ModelMapper, ArrayToModels)
{
    const QList<Tag> tags = kit::Mapper::listFromJson<Tag>(
        QJsonDocument::fromJson(R"([{"name":"a"},{"name":2},{}])").array());
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].name, "a");
    // A number in a text field becomes its decimal text.
    EXPECT_EQ(tags[1].name, "2");
    // An object without the key leaves the name null, not empty.
    EXPECT_TRUE(tags[2].name.isNull());
    EXPECT_TRUE(kit::Mapper::listFromJson<Tag>(QJsonArray()).isEmpty());
}

TEST(ModelMapper, ModelBackToDictionaryUsesJsonKeysAndLeavesOutUnsetText)
{
    Course c;
    c.ID = "5";
    // Empty but not null, so toJson still writes it.
    c.descriptionTitle = "";
    c.price = 2.5;
    c.host.nickname = "h";
    c.tags = {Tag{"x"}};
    // toJson writes JSON keys rather than member names and leaves out text members that are null.
    const QJsonObject o = kit::Mapper::toJson(c);
    EXPECT_EQ(o.value("id").toString(), "5");
    EXPECT_FALSE(o.contains("ID"));
    EXPECT_TRUE(o.contains("description")); // empty but set
    EXPECT_EQ(o.value("description").toString(), "");
    EXPECT_FALSE(o.contains("title")); // never set: left out
    EXPECT_FALSE(o.contains("descriptionTitle"));
    EXPECT_DOUBLE_EQ(o.value("price").toDouble(), 2.5);
    EXPECT_EQ(o.value("host").toObject().value("nickname").toString(), "h");
    EXPECT_EQ(o.value("tags").toArray().at(0).toObject().value("name").toString(), "x");

    // And back again.
    const Course back = kit::Mapper::fromJson<Course>(o);
    EXPECT_EQ(back.ID, c.ID);
    EXPECT_EQ(back.host.nickname, "h");
    // The tag list survives the trip out to JSON and back with its one element.
    EXPECT_EQ(back.tags.size(), 1);
}
