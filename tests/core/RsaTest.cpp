#include "platform/core/system/Rsa.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// libcrypto is opened when a key is first made or read, not when the
// process starts; what it signs then verifies, and nothing else does.
TEST(RsaTest, OpensLibcryptoOnFirstUseAndSignsWhatVerifies)
{
    ASSERT_FALSE(testing_support::isLibraryMapped("libcrypto.so"));
    const auto pair = kit::Rsa::generate(1024);
    ASSERT_TRUE(pair.has_value());
    EXPECT_TRUE(testing_support::isLibraryMapped("libcrypto.so"));

    const QByteArray order = "partner=\"2088\"&total_fee=\"6.00\"";
    for (const QByteArray& key : {pair->privatePem, pair->privateBase64.toLatin1()}) {
        const auto signature = kit::Rsa::sign(order, key, kit::Rsa::Hash::Sha1);
        ASSERT_TRUE(signature.has_value());
        EXPECT_TRUE(kit::Rsa::verify(order, *signature, pair->publicPem, kit::Rsa::Hash::Sha1));
        EXPECT_FALSE(kit::Rsa::verify(order + "0", *signature, pair->publicPem, kit::Rsa::Hash::Sha1));
    }
    EXPECT_FALSE(kit::Rsa::sign(order, "not a key", kit::Rsa::Hash::Sha256).has_value());
}
