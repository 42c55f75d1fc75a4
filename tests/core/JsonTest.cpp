#include "platform/core/Json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using kit::Json;

namespace {
QJsonValue field(const char* json)
{
    // {"v": <json>} so that scalars can be written as they appear on the wire.
    return QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object().value("v");
}
} // namespace

TEST(Json, IntValue)
{
    struct Case {
        const char* json;
        qint64 expected;
    } cases[] = {
        {"7200", 7200},
        {"-3.9", -3},
        {"3.9", 3},
        {"\"7200\"", 7200},
        {"\"  42\"", 42},
        {"\"\\t\\n 5x\"", 5},
        {"\"-17\"", -17},
        {"\"+8\"", 8},
        {"\"12abc\"", 12},
        {"\"abc\"", 0},
        {"\"\"", 0},
        {"\"- 5\"", 0},
        {"\"99999999999999999999\"", std::numeric_limits<qint64>::max()},
        {"null", 0},
        {"true", 1},
        {"false", 0},
        {"{\"a\":1}", 0},
        {"[1]", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Json::intValue(field(c.json)), c.expected) << c.json;
    EXPECT_EQ(Json::intValue(QJsonObject().value("missing")), 0);
}

TEST(Json, Text)
{
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"7200", "7200"},
        {"-1", "-1"},
        {"1.5", "1.5"},
        {"0.1", "0.1"},
        {"0", "0"},
        {"\"abc\"", "abc"},
        {"\"\"", ""},
        {"\"中文\"", "中文"},
        {"true", "1"},
        {"false", "0"},
        {"[1,2]", "[1,2]"},
        {"{\"a\":1}", "{\"a\":1}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Json::text(field(c.json)), QString::fromUtf8(c.expected)) << c.json;

    // Null and missing read as empty, and as "no value" (a null text).
    EXPECT_TRUE(Json::text(field("null")).isNull());
    EXPECT_TRUE(Json::text(QJsonObject().value("missing")).isNull());
    EXPECT_FALSE(Json::text(field("\"\"")).isNull());
}

TEST(Json, DoubleValue)
{
    EXPECT_DOUBLE_EQ(Json::doubleValue(field("\"7200\"")), 7200.0);
    EXPECT_DOUBLE_EQ(Json::doubleValue(field("\" 2.5kg\"")), 2.5);
    EXPECT_DOUBLE_EQ(Json::doubleValue(field("\"x\"")), 0.0);
    EXPECT_DOUBLE_EQ(Json::doubleValue(field("-0.25")), -0.25);
    EXPECT_DOUBLE_EQ(Json::doubleValue(field("null")), 0.0);
}

TEST(Json, ParseAnswersObjectsArraysOrAnError)
{
    EXPECT_TRUE(Json::parse("{\"code\":200}").isObject());
    EXPECT_TRUE(Json::parse("[1,2]").isArray());
    QString error;
    EXPECT_TRUE(Json::parse("<html>", &error).isUndefined());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Json::parse("").isUndefined());
    EXPECT_EQ(Json::compact(Json::parse(" { \"a\" : [ 1 ] } ")), QByteArray("{\"a\":[1]}"));
    EXPECT_EQ(Json::compact(QJsonValue("x")), QByteArray("\"x\""));
}
