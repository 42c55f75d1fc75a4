/*
 * Checks that the key-value store writes its values to the file at its path and that a new
 * instance on the same path reads them back, including removing a key and setting a null value.
 * The first instance lives in its own scope so that the second can only see what its synchronize
 * wrote. A second test checks that the standard store's file moves with the root set on Folders.
 */
#include "platform/core/data/Folders.h"
#include "platform/core/data/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kit::UserDefaults;

TEST(UserDefaults, ValuesSurviveReopening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserDefaults.ini");
    {
        // The inner scope ends this instance before the next one opens the same path.
        UserDefaults d(path);
        EXPECT_FALSE(d.contains("firstLaunch"));
        // With the key absent, the default comes back, so true here means no stored false was
        // found.
        EXPECT_TRUE(d.boolValue("firstLaunch", true));
        d.setBool("firstLaunch", false);
        d.setBool("sound", true);
        d.setInt("count", -42);
        d.setDouble("ratio", 0.75);
        d.setString("name", QString::fromUtf8("财经 直播"));
        // A key containing slashes must come back under exactly the same name.
        d.setString("Api/User/getbalance", "slash key");
        // A list holding a map with non-ASCII text must keep its structure through the file.
        d.setValue("channels", QVariantList{QVariantMap{{"title", "推荐"}, {"type", "1"}}});
        EXPECT_TRUE(d.synchronize());
    }
    ASSERT_TRUE(QFile::exists(path));
    UserDefaults d(path); // as after a restart
    EXPECT_TRUE(d.contains("firstLaunch"));
    EXPECT_FALSE(d.boolValue("firstLaunch", true));
    EXPECT_TRUE(d.boolValue("sound"));
    EXPECT_EQ(d.intValue("count"), -42);
    EXPECT_DOUBLE_EQ(d.doubleValue("ratio"), 0.75);
    EXPECT_EQ(d.stringValue("name"), QString::fromUtf8("财经 直播"));
    EXPECT_EQ(d.stringValue("Api/User/getbalance"), "slash key");
    const QVariantList channels = d.value("channels").toList();
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels[0].toMap().value("title").toString(), QString::fromUtf8("推荐"));

    d.remove("count");
    // Setting a null value is expected to drop the key just as remove does, which the reopened
    // store checks below.
    d.setValue("name", QVariant());
    d.synchronize();
    // A third instance sees only what the second one's synchronize wrote.
    UserDefaults again(path);
    EXPECT_FALSE(again.contains("count"));
    EXPECT_FALSE(again.contains("name"));
    // The removed key falls back to the given default, 7.
    EXPECT_EQ(again.intValue("count", 7), 7);
}

TEST(UserDefaults, StandardStoreFollowsTheApplicationRoot)
{
    QTemporaryDir a, b;
    // The standard store's file is under the root given to Folders, so changing the root switches
    // which file it uses.
    kit::Folders::setRoot(a.path());
    UserDefaults::standard().setString("k", "in a");
    UserDefaults::standard().synchronize();
    EXPECT_EQ(UserDefaults::standard().filePath(), a.path() + "/UserDefaults.ini");

    kit::Folders::setRoot(b.path());
    // Nothing was written under root b, so the key is absent there.
    EXPECT_FALSE(UserDefaults::standard().contains("k"));
    kit::Folders::setRoot(a.path());
    // Back under root a, the value written earlier is found again.
    EXPECT_EQ(UserDefaults::standard().stringValue("k"), "in a");
    // Sets the root back to an empty QString so the temporary directories, removed when this test
    // ends, do not stay the root.
    kit::Folders::setRoot(QString());
}
