/*
 * Tests how Json reads loosely typed fields: integers, doubles and text taken from numbers,
 * strings, booleans, null and containers, and parsing with an error report. The field helper wraps
 * a fragment as the value of "v" in an object, so each case is written as it appears on the wire.
 */
#include "platform/core/data/Json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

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
    // Numbers truncate toward zero. Strings skip leading whitespace, take an optional sign and
    // then leading digits, so "12abc" gives 12, but a space after the sign gives 0. Too many
    // digits saturate at the qint64 maximum. true is 1, and null, false, objects and arrays are 0.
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
    // A missing key reads as 0, like null.
    EXPECT_EQ(Json::intValue(QJsonObject().value("missing")), 0);
}

TEST(Json, Text)
{
    // Numbers come out in their short form, so 0.1 stays "0.1". Booleans become "1" and "0", and
    // arrays and objects become compact JSON.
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

// Text read as the longest leading part that is a number. The table holds what
// the earlier prefix-by-prefix reading answered, so the one-pass reading keeps
// every result.
TEST(Json, DoubleValueOfTextKeepsTheLongestNumberPrefix)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Only ASCII digits count, so full-width and Arabic-Indic digits give 0, and "inf" or
    // "infinit" read as infinity. A prefix whose value overflows or underflows is not taken, so
    // "1e999" stops at 1e99 and "-1e-400" at -1e-40.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0}, {"0", 0}, {"12", 12}, {"-12", -12}, {"+7", 7}, {"3.5", 3.5}, {" 42 ", 42},
        {"12abc", 12}, {"1e3", 1000}, {"1e", 1}, {"1e+", 1}, {"1e-2x", 0.01}, {"1.5E2", 150},
        {".5", 0.5}, {"5.", 5}, {"-.5e1", -5}, {"abc", 0}, {"-", 0}, {"+", 0}, {".", 0},
        {"1,000", 1}, {"1 000", 1}, {"0x1A", 0}, {"inf", inf}, {"-inf", -inf},
        {"Infinity", inf}, {"infinit", inf}, {"1e999", 1e99}, {"1e308", 1e308},
        {"-1e-400", -1e-40}, {"007", 7}, {"1.2.3", 1.2}, {"--1", 0}, {"1e5e6", 100000},
        {"  -3.25kg", -3.25}, {"12:30", 12}, {"\uff12\uff13", 0}, {"4.9e-324", 4.9e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308}, {"00000000000000000000012", 12},
        {"3.14159265358979323846264338", 3.141592653589793}, {"1_000", 1}, {"\u0661\u0662", 0},
        {"+.e1", 0}, {"1.e5", 100000}, {"e5", 0},
    };
    for (const Case& c : cases) {
        // Each text is wrapped in quotes so it reaches doubleValue as a JSON string.
        const QJsonValue v = field((QByteArray("\"") + c.text + "\"").constData());
        EXPECT_DOUBLE_EQ(Json::doubleValue(v), c.expected) << c.text;
    }
    EXPECT_TRUE(std::isnan(Json::doubleValue(field("\"nan\""))));
    EXPECT_TRUE(std::isnan(Json::doubleValue(field("\"nanx\""))));
}

// A huge non-numeric field (a hostile "expires") reads in one pass: trying
// every prefix would take hours on 4 MiB and this test would time out.
TEST(Json, DoubleValueOfHugeTextIsRead)
{
    // 4 << 20 is 4,194,304 characters. Text that starts with no number gives 0, and a number ahead
    // of the long tail is still read.
    EXPECT_EQ(Json::doubleValue(QJsonValue(QString(4 << 20, QLatin1Char('x')))), 0.0);
    EXPECT_EQ(Json::doubleValue(QJsonValue(QString("3.25") + QString(4 << 20, QLatin1Char('z')))), 3.25);
}

TEST(Json, ParseAnswersObjectsArraysOrAnError)
{
    EXPECT_TRUE(Json::parse("{\"code\":200}").isObject());
    EXPECT_TRUE(Json::parse("[1,2]").isArray());
    QString error;
    // Text that is not JSON gives an undefined value and a non-empty message in error.
    EXPECT_TRUE(Json::parse("<html>", &error).isUndefined());
    EXPECT_FALSE(error.isEmpty());
    // Empty input is undefined too, with no error pointer passed.
    EXPECT_TRUE(Json::parse("").isUndefined());
    // compact drops the whitespace between tokens and writes a lone scalar as JSON text.
    EXPECT_EQ(Json::compact(Json::parse(" { \"a\" : [ 1 ] } ")), QByteArray("{\"a\":[1]}"));
    EXPECT_EQ(Json::compact(QJsonValue("x")), QByteArray("\"x\""));
}
