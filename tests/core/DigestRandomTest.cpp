/*
 * Checks the digest helpers against known MD5 and Base64 answers. It also drives Random through an
 * injected source to pin down how each operation turns raw 32-bit draws into results. The source
 * is reset afterwards, so later callers draw from the system source again.
 */
#include "platform/core/system/Digest.h"
#include "platform/core/system/Random.h"

#include <gtest/gtest.h>
#include <set>

using kit::Digest;
using kit::Random;

TEST(Digest, Md5)
{
    EXPECT_EQ(Digest::md5Hex(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Digest::md5Hex(QString("123456")), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(Digest::md5HexUpper(QString("123456")), "E10ADC3949BA59ABBE56E057F20F883E");
    // Text is hashed as UTF-8.
    EXPECT_EQ(Digest::md5Hex(QString::fromUtf8("中")), Digest::md5Hex(QByteArray("\xe4\xb8\xad")));
    EXPECT_EQ(Digest::md5Hex(QString::fromUtf8("中")).size(), 32);
}

TEST(Digest, Base64)
{
    EXPECT_EQ(Digest::base64Encode(QString("http://a/b.png")), "aHR0cDovL2EvYi5wbmc=");
    EXPECT_EQ(Digest::base64Encode(QByteArray("\xff\xfe", 2)), "//4=");
    EXPECT_EQ(Digest::base64Decode("aHR0cDovL2EvYi5wbmc=").value(), QByteArray("http://a/b.png"));
    EXPECT_EQ(Digest::base64Decode("").value(), QByteArray());
    // Decoding gives no value for characters outside the Base64 alphabet, but an empty, present
    // value for empty input.
    EXPECT_FALSE(Digest::base64Decode("not base64!").has_value());
    EXPECT_FALSE(Digest::base64Decode(QString::fromUtf8("中文")).has_value());
}

TEST(Random, InjectedSourceDrivesEveryOperation)
{
    std::vector<quint32> values{3, 17, 0x80000000u, 0xFFFFFFFFu, 5};
    size_t i = 0;
    // The source captures locals, so resetSource at the end keeps it from being called after they
    // are gone.
    Random::setSource([&] { return values[i++ % values.size()]; });
    EXPECT_EQ(Random::next32(), 3u);
    // 17 gives 7, its remainder by 10, and the next draw 0x80000000 gives 0.5, half of 2^32.
    EXPECT_EQ(Random::uniform(10), 7u);
    EXPECT_DOUBLE_EQ(Random::unit(), 0.5);
    // 0xFFFFFFFF lies in the biased top range for 10: drawn again.
    EXPECT_EQ(Random::uniform(10), 5u);
    EXPECT_EQ(Random::uniform(0), 0u);
    EXPECT_EQ(Random::uniform(1), 0u);

    // A source that only answers the top range cannot hang uniform().
    Random::setSource([] { return 0xFFFFFFFFu; });
    EXPECT_LT(Random::uniform(10), 10u);
    Random::resetSource();
}

TEST(Random, SystemSourceStaysInRange)
{
    Random::resetSource();
    std::set<quint32> seen;
    for (int n = 0; n < 2000; ++n) {
        quint32 v = Random::uniform(6);
        ASSERT_LT(v, 6u);
        seen.insert(v);
        double u = Random::unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    // 2000 draws are expected to reach every one of the six values.
    EXPECT_EQ(seen.size(), 6u);
}
