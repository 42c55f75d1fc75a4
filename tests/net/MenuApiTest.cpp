#include "standin/MenuApi.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <gtest/gtest.h>

using standin::MenuApi;
using testing_support::waitUntil;

namespace {

QByteArray picture(const char* format)
{
    // A small solid-colour 40×30 image, encoded in memory in the given format; the exact bytes are
    // whatever Qt's encoder writes.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The picture as the application writes it into a form value: "<hex hex ...>".
QString bracketedHex(const QByteArray& bytes)
{
    QString out = QStringLiteral("<");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A space goes before every fourth byte except the first, so five bytes 89 50 4e 47 0d
        // become "<89504e47 0d>".
        if (i && i % 4 == 0)
            out += QLatin1Char(' ');
        // Each byte becomes two lowercase hex digits.
        out += QString::fromLatin1(bytes.mid(i, 1).toHex());
    }
    return out + QLatin1Char('>');
}

class MenuApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The login answer is dereferenced without a check, so the sample account must exist with
        // this phone number and password hash.
        token = server.data().login("13800000001", standin::SampleData::md5Hex("123456"))->value("token").toString();
    }

    struct Answer {
        int code = 0;
        QJsonValue result;
    };
    Answer finish(QNetworkReply* reply)
    {
        // After a 10 s timeout the expectation fails but the reply is still read; a missing "code"
        // then reads as 0 and "result" as undefined.
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10));
        const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return {o.value("code").toInt(), o.value("result")};
    }
    // A multipart/form-data POST: text fields, then the picture as a file part.
    Answer postMultipart(const QString& path, const QMap<QString, QString>& fields, const QString& fileField,
                         const QByteArray& bytes, const QByteArray& contentType)
    {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(it.key()));
            part.setBody(it.value().toUtf8());
            multi->append(part);
        }
        // An empty field name sends only the text fields; the "no picture" case relies on this.
        if (!fileField.isEmpty()) {
            QHttpPart file;
            file.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
            file.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QString("form-data; name=\"%1\"; filename=\"upload\"").arg(fileField));
            file.setBody(bytes);
            multi->append(file);
        }
        QNetworkReply* reply = net.post(QNetworkRequest(QUrl(server.api().url(path))), multi);
        // Parenting the multipart to the reply keeps it alive for the whole upload and frees it
        // when the reply is deleted.
        multi->setParent(reply);
        return finish(reply);
    }
    Answer postForm(const QString& path, const QMap<QString, QString>& fields)
    {
        QUrlQuery form;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            form.addQueryItem(it.key(), QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        QNetworkRequest request(QUrl(server.api().url(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return finish(net.post(request, form.toString(QUrl::FullyEncoded).toUtf8()));
    }
    QByteArray fetch(const QString& url)
    {
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(url)));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10));
        const QByteArray out = reply->readAll();
        reply->deleteLater();
        return out;
    }

    standin::Standin server;
    QNetworkAccessManager net;
    QString token;
};

TEST_F(MenuApiTest, AvatarUploadsTakePicturesOnlyAndServeThemBack)
{
    const QByteArray png = picture("PNG"), jpeg = picture("JPEG");
    QByteArray oversized = png;
    // Appending kMaxPictureBytes zero bytes to a valid PNG puts the size over the limit by exactly
    // the PNG's own length.
    oversized.append(QByteArray(MenuApi::kMaxPictureBytes, '\0'));
    // Keeps the PNG signature but drops the second half, so only a full decode can reject it.
    QByteArray truncated = png.left(png.size() / 2);
    // What the application sends for a photo: a 1024-px JPEG of a few hundred KB.
    QImage photo(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7) ^ y, (y * 13) ^ x, (x * y) >> 4));
    QByteArray phone;
    {
        QBuffer buffer(&phone);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 75);
    }
    ASSERT_GT(phone.size(), 100 * 1024);
    ASSERT_LE(phone.size(), MenuApi::kMaxPictureBytes);
    struct Case {
        const char* name;
        bool multipart;
        QString token; // empty: the signed-in account's
        QByteArray bytes;
        QByteArray type;
        int code;
    };
    const QList<Case> cases{
        {"multipart PNG", true, {}, png, "image/png", 200},
        {"multipart JPEG", true, {}, jpeg, "image/jpeg", 200},
        {"form PNG as bracketed hex", false, {}, png, {}, 200},
        {"form phone-sized JPEG as bracketed hex", false, {}, phone, {}, 200},
        {"form too large as bracketed hex", false, {}, oversized, {}, MenuApi::kCodeRefused},
        {"text file", true, {}, "just some words", "text/plain", MenuApi::kCodeRefused},
        {"PNG signature over a cut-off picture", true, {}, truncated, "image/png", MenuApi::kCodeRefused},
        {"too large", true, {}, oversized, "image/png", MenuApi::kCodeRefused},
        {"no picture", true, {}, {}, {}, MenuApi::kCodeRefused},
        {"unknown token", true, "not-a-token", png, "image/png", MenuApi::kCodeBadToken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before each request, so a refused upload can be shown to leave the avatar as it
        // was.
        const QString headBefore = server.data().accountForToken(token)->value("headimage").toString();
        const QMap<QString, QString> fields{{"accesstoken", c.token.isEmpty() ? token : c.token}};
        Answer a;
        // Form cases always send the signed-in token; c.token only reaches multipart requests.
        if (!c.multipart)
            a = postForm(MenuApi::kAvatarPath, {{"accesstoken", token}, {"image", bracketedHex(c.bytes)}});
        else
            a = postMultipart(MenuApi::kAvatarPath, fields, c.bytes.isEmpty() ? QString() : "image", c.bytes, c.type);
        EXPECT_EQ(a.code, c.code);
        const QString head = server.data().accountForToken(token)->value("headimage").toString();
        if (c.code == 200) {
            EXPECT_EQ(head, a.result.toString());
            // The served bytes must equal the uploaded ones, so the server stores the picture
            // exactly as received.
            EXPECT_EQ(fetch(head), c.bytes);
        } else {
            EXPECT_EQ(head, headBefore);
        }
        // Over-limit input must be refused with this message prefix whether it came as a form
        // value or as a multipart file.
        if (c.bytes.size() > MenuApi::kMaxPictureBytes) {
            EXPECT_TRUE(a.result.toString().startsWith("图片过大")) << a.result.toString().toStdString();
        }
    }
}

TEST_F(MenuApiTest, IdentityPapersInAMultipartUploadPutTheAccountUnderReview)
{
    const QMap<QString, QString> papers{{"accesstoken", token}, {"name", "张三"}, {"identitycord", "110101199003071234"}};
    // Not a picture: refused, and the account is not under review.
    Answer a = postMultipart(MenuApi::kAttestationPath, papers, "imgurl", "%PDF-1.4", "application/pdf");
    // A PDF under a picture field is refused and leaves the host status at NotVerified.
    EXPECT_EQ(a.code, MenuApi::kCodeRefused);
    using Status = standin::SampleData::HostStatus;
    EXPECT_EQ(server.data().hostStatus(token), Status::NotVerified);
    a = postMultipart(MenuApi::kAttestationPath, papers, "imgurl", picture("JPEG"), "image/jpeg");
    EXPECT_EQ(a.code, 200);
    EXPECT_EQ(server.data().hostStatus(token), Status::UnderReview);
    // Exactly one pending application, the one just made, is approved, which moves the account to
    // Verified.
    EXPECT_EQ(server.data().approveHostApplications(), 1);
    EXPECT_EQ(server.data().hostStatus(token), Status::Verified);
}

} // namespace
