#include "account/wallet/KTChargeCell.h"
#include "account/wallet/KTChargeController.h"
#include "account/wallet/KTPayOrder.h"
#include "platform/core/system/Rsa.h"
#include "platform/services/PaymentClient.h"
#include "standin/PayCashier.h"
#include "tests/wallet/WalletFixture.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const char* const kOrder =
    "partner=\"2088721004518833\"&seller_id=\"pay@veltora.tv\"&out_trade_no=\"VT20161213A7F3K9Q2M5X8B1D\""
    "&subject=\"充值\"&body=\"充值描述\"&total_fee=\"0.01\""
    "&notify_url=\"http://notify.veltora.tv/index.php?mod=api&name=api&do=alicallback\""
    "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
    "&show_url=\"m.alipay.com\"";

class ChargeTest : public WalletFixture {
protected:
    void SetUp() override
    {
        WalletFixture::SetUp();
        auto pair = kit::Rsa::generate(1024);
        ASSERT_TRUE(pair.has_value());
        keys_ = *pair;
        qputenv("VELTORA_ALIPAY_PRIVATEKEY", keys_.privateBase64.toLatin1());
        qputenv("VELTORA_PAY_CASHIERURL", standin_.api().url(standin::PayCashier::kPayPath).toUtf8());
        AppConfig::reload();
        kit::PaymentClient::reset();
    }
    void TearDown() override
    {
        qunsetenv("VELTORA_ALIPAY_PRIVATEKEY");
        qunsetenv("VELTORA_PAY_CASHIERURL");
        WalletFixture::TearDown();
    }
    KTChargeController* openCharge()
    {
        auto* screen = new KTChargeController;
        slider_->presentViewController(new XHNavigationController(screen), false);
        kit::Clock::advance(1.0);
        return screen;
    }

    kit::Rsa::KeyPair keys_;
};

TEST_F(ChargeTest, TheOrderStringAndItsSignatureAreWhatThePeerChecks)
{
    launch(loggedIn(kUser));
    KTChargeController* screen = openCharge();
    screen->moneyTextField()->setText("100"); // the typed amount is not part of the order
    screen->suerClick();
    // The payment goes its way (the cashier knows no key here); let it come back.
    ASSERT_TRUE(settle([] { return !kit::PaymentClient::results().isEmpty(); }));
    const QString order = screen->lastOrder();
    ASSERT_TRUE(order.startsWith(QString::fromUtf8(kOrder) + "&sign=\"")) << order.toStdString();
    ASSERT_TRUE(order.endsWith("\"&sign_type=\"RSA\""));

    // openssl itself verifies the signature with the public key.
    const int at = order.indexOf("&sign=\"") + 7;
    const QByteArray escaped = order.mid(at, order.indexOf('"', at) - at).toLatin1();
    EXPECT_FALSE(escaped.contains('+') || escaped.contains('/') || escaped.contains('='));
    const QByteArray signature = QByteArray::fromBase64(QByteArray::fromPercentEncoding(escaped));
    EXPECT_EQ(signature.size(), 128);
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("pub.pem", keys_.publicPem);
    write("order.txt", QByteArray(kOrder));
    write("sig.bin", signature);
    QProcess openssl;
    openssl.start("openssl", {"dgst", "-sha1", "-verify", dir.filePath("pub.pem"), "-signature",
                              dir.filePath("sig.bin"), dir.filePath("order.txt")});
    ASSERT_TRUE(openssl.waitForFinished(20000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
    EXPECT_EQ(openssl.readAllStandardOutput().trimmed(), "Verified OK");

    // The key was used from memory only: no key file anywhere in the application root.
    QStringList files;
    QDirIterator it(kit::Folders::root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(keys_.privateBase64.left(40).toLatin1()))
            files << f.fileName();
    }
    EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
}

TEST_F(ChargeTest, TheCashierAnswersThroughTheSafepayAddress)
{
    struct Case {
        const char* name;
        bool rightKey;
        const char* status;
    };
    for (const Case& c : {Case{"right key", true, "9000"}, Case{"wrong key", false, "4000"}}) {
        SCOPED_TRACE(c.name);
        const auto other = kit::Rsa::generate(1024);
        standin_.cashier().setPublicKey(c.rightKey ? keys_.publicPem : other->publicPem);
        kit::PaymentClient::reset();
        launch(loggedIn(kUser));
        KTChargeController* screen = openCharge();
        screen->suerClick();
        ASSERT_TRUE(settle([] { return !kit::PaymentClient::results().isEmpty(); }));
        const QUrl result = kit::PaymentClient::results().first();
        EXPECT_EQ(result.scheme(), "veltoraliveorder");
        EXPECT_EQ(result.host(), "safepay");
        EXPECT_EQ(QUrlQuery(result).queryItemValue("resultStatus"), c.status);
        EXPECT_EQ(standin_.api().requests(standin::PayCashier::kPayPath).last().param("scheme"), "veltoraliveorder");
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ChargeTest, OnlyThePaymentServiceRowPaysAndAMissingKeyIsSaid)
{
    launch(loggedIn(kUser));
    KTChargeController* screen = openCharge();
    ASSERT_NE(screen->selectCell(), nullptr);
    EXPECT_EQ(screen->selectCell()->type(), 0);
    screen->didSelectRow(screen->tableView(), kit::IndexPath::forRow(1, 0));
    EXPECT_EQ(screen->selectCell()->type(), 1);
    screen->suerClick();
    kit::Clock::advance(1.0);
    EXPECT_TRUE(screen->lastOrder().isEmpty());
    EXPECT_EQ(standin_.api().requestCount(standin::PayCashier::kPayPath), 0);

    qunsetenv("VELTORA_ALIPAY_PRIVATEKEY");
    AppConfig::reload();
    screen->didSelectRow(screen->tableView(), kit::IndexPath::forRow(0, 0));
    screen->suerClick();
    kit::Clock::advance(1.0);
    auto* alert = kit::AlertController::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "提示");
    EXPECT_EQ(alert->message(), "缺少partner或者seller或者私钥。");
    EXPECT_TRUE(screen->lastOrder().isEmpty());
}

TEST(PayOrderTest, AKeyThatDoesNotReadGivesNoSignature)
{
    for (const char* key : {"", "bm90IGEga2V5", "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n"})
        EXPECT_FALSE(KTPayOrder::sign("partner=\"1\"", key).has_value()) << key;
}

} // namespace
