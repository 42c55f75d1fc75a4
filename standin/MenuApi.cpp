/*
 * Registers the side-menu routes on an ApiServer: sign-in, level, help list, feedback, about, two
 * static pages, profile update, avatar upload and identity verification. Most handlers first
 * resolve the access token through SampleData and answer kCodeBadToken when it names no account,
 * then apply their rule and reply with an envelope. Sign-in state and uploaded avatars live only
 * in hash maps held by shared pointers that the route lambdas capture, so they last as long as the
 * routes. Picture uploads pass through pictureField, pictureRefusal and pictureFormat, which pull
 * the bytes out of either request form and check them before use.
 */
#include "standin/MenuApi.h"

#include "platform/core/time/Date.h"
#include "platform/core/data/Json.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/SampleData.h"
#include "standin/SamplePosts.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <optional>

namespace standin {

namespace {

// The largest side of a picture taken.
constexpr int kMaxPictureSide = 4096;

// The one refusal every token check in this file returns, so all routes answer an unknown token
// alike.
HttpReply badToken() { return HttpReply::envelope(MenuApi::kCodeBadToken, QStringLiteral("请先登录")); }

constexpr int kDaysPerWeek = 7;

// Sign-in state of one account, read and reset lazily by signOf in install.
struct SignState {
    int count = 0;
    // Starts far enough back that a fresh account reads as having missed a day: count 0 and not
    // signed today.
    qint64 lastDay = -10; // day number of the last sign-in
};

// The day number of the calendar date (UTC days since the epoch).
qint64 today() { return qint64(std::floor(kit::Date::now().secondsSinceEpoch() / 86400.0)); }

QString escapeHtml(const QString& text) { return text.toHtmlEscaped(); }

// A minimal HTML page with the title shown both in the head and as a heading.
HttpReply page(const QString& title, const QString& body)
{
    // Title and body are escaped before substitution, so markup in them shows as text.
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "<meta name=\"viewport\" content=\"width=device-width\"></head>"
                                        "<body><h3>%1</h3><p>%2</p></body></html>")
                             .arg(escapeHtml(title), escapeHtml(body));
    // Served with status 200 and an explicit UTF-8 type, matching the meta charset in the page.
    return HttpReply::text(html.toUtf8(), 200, "text/html; charset=utf-8");
}

// The body of the multipart/form-data part named `field`; nothing when the
// request is not multipart or has no such part.
std::optional<QByteArray> multipartField(const HttpRequest& r, const QString& field)
{
    // Only the content-type header decides whether the body is walked as multipart.
    const QByteArray type = r.header("content-type");
    if (!type.startsWith("multipart/form-data"))
        return std::nullopt;
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    // Skips the nine characters of "boundary=" and takes the rest of the header as the boundary.
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // Parts are separated by "--" plus the boundary, so only that full string is searched in the
    // body.
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        // A delimiter followed straight by "--" is the closing one, so no further part is read.
        if (r.body.mid(start, 2) == "--")
            break;
        // A part with no later delimiter is incomplete and ends the walk with nothing found.
        const qsizetype next = r.body.indexOf(delimiter, start);
        if (next < 0)
            break;
        // The CRLF after a delimiter and the CRLF before the next belong to the framing, not to
        // the part.
        QByteArray part = r.body.mid(start, next - start);
        if (part.startsWith("\r\n"))
            part.remove(0, 2);
        if (part.endsWith("\r\n"))
            part.chop(2);
        // The first blank line splits the part's headers from its body; a part without one is
        // skipped.
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split >= 0) {
            const QByteArray head = part.left(split);
            // The name is matched as the substring name="<field>" anywhere in the part's headers,
            // and the first matching part wins.
            if (head.contains("name=\"" + field.toUtf8() + "\""))
                return part.mid(split + 4);
        }
        // The next delimiter becomes the start of the next part.
        pos = next;
    }
    return std::nullopt;
}

// A text parameter: a multipart part of that name, else the form or query value.
QString textField(const HttpRequest& r, const QString& field)
{
    // A multipart request is tried first; otherwise the field comes from the form or query
    // parameters.
    if (const auto part = multipartField(r, field))
        return QString::fromUtf8(*part);
    return r.param(field);
}

// The picture in a request's field: a form value "<hex hex ...>" or a
// multipart file part of that name. Nothing when absent or malformed.
std::optional<QByteArray> pictureField(const HttpRequest& r, const QString& field)
{
    // Any multipart request takes its picture only from a part; a hex form value is not looked at.
    if (r.header("content-type").startsWith("multipart/form-data"))
        return multipartField(r, field);
    const QString text = r.param(field).trimmed();
    // The text must be wrapped in angle brackets after trimming, else no picture is taken.
    if (!text.startsWith(QLatin1Char('<')) || !text.endsWith(QLatin1Char('>')))
        return std::nullopt;
    QByteArray digits;
    digits.reserve(text.size());
    // Starting at 1 and stopping before the last character drops the brackets: "<0a 1b>" yields
    // the digits "0a1b".
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Spaces between hex groups are allowed anywhere and ignored.
        if (c == u' ')
            continue;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
        digits += char(c);
    }
    // An odd digit count leaves half a byte, so the value is refused rather than padded.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // "0a1b" becomes the two bytes 0x0a and 0x1b.
    return QByteArray::fromHex(digits);
}

// "png" or "jpg" for a picture that is one and decodes; empty otherwise.
QString pictureFormat(const QByteArray& bytes)
{
    // The size limit is checked here too, so this function alone never decodes an oversize file.
    if (bytes.isEmpty() || bytes.size() > MenuApi::kMaxPictureBytes)
        return {};
    QByteArray format;
    // The format is chosen by the standard leading bytes of PNG and JPEG files, not by any file
    // name.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        format = "png";
    else if (bytes.startsWith("\xff\xd8\xff"))
        format = "jpg";
    else
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader is told the format already chosen, so it does not guess from the data.
    QImageReader reader(&buffer, format == "png" ? "PNG" : "JPEG");
    // The size is read first: a small file claiming a huge picture is not decoded.
    const QSize size = reader.size();
    // Both sides must be known and at most kMaxPictureSide pixels.
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {};
    // A full decode catches truncated or corrupt data that still has a valid header.
    if (reader.read().isNull())
        return {};
    return QString::fromLatin1(format);
}

// Why an uploaded picture is refused; empty when it is taken.
QString pictureRefusal(const QByteArray& bytes)
{
    // Too large gets its own message with the limit in kilobytes: 1048576 / 1024 gives 1024.
    if (bytes.size() > MenuApi::kMaxPictureBytes)
        return QStringLiteral("图片过大，请上传%1KB以内的图片").arg(MenuApi::kMaxPictureBytes / 1024);
    // Every other failure, such as empty data, another format, too many pixels or a failed decode,
    // shares one message.
    return pictureFormat(bytes).isEmpty() ? QStringLiteral("图片格式有误") : QString();
}

} // namespace

// The handlers keep references to server, data and posts, so those must outlive the routes
// installed here.
void MenuApi::install(ApiServer& server, SampleData& data, const SamplePosts& posts)
{
    // ---- Daily sign-in: the count of consecutive days, by account.
    auto signs = std::make_shared<QHash<QString, SignState>>();
    // Each lookup creates the account's entry when missing and applies the resets before the
    // caller reads or changes the count.
    auto signOf = [signs](const QString& uid) -> SignState& {
        SignState& s = (*signs)[uid];
        const qint64 day = today();
        // Example: after a sign-in on day 100, reading on day 102 finds lastDay 100 < 101 and
        // resets the count to 0.
        if (s.lastDay < day - 1)
            s.count = 0; // a day was missed: the run starts again
        else if (s.count >= kDaysPerWeek && s.lastDay < day)
            s.count = 0; // the eighth day starts a new week
        return s;
    };
    // Read-only: reports the count after the lazy reset and whether today is already signed.
    server.route(QLatin1String(kGetSignsPath), [&data, signOf](const HttpRequest& r) {
        const auto uid = data.uidForToken(r.param(QStringLiteral("accesstoken")));
        if (!uid)
            return badToken();
        const SignState& s = signOf(*uid);
        // Both values go out as strings, and issign is "1" only when the last sign-in fell on
        // today's day number.
        return HttpReply::envelope(200, QJsonObject{{"signcount", QString::number(s.count)},
                                                    {"issign", s.lastDay == today() ? "1" : "0"}});
    });
    server.route(QLatin1String(kAddSignsPath), [&data, signOf](const HttpRequest& r) {
        const QString token = r.param(QStringLiteral("accesstoken"));
        const auto uid = data.uidForToken(token);
        if (!uid)
            return badToken();
        SignState& s = signOf(*uid);
        // A second sign-in on the same day is refused before anything changes.
        if (s.lastDay == today())
            return HttpReply::envelope(kCodeRefused, QStringLiteral("当前已经签到"));
        s.lastDay = today();
        ++s.count;
        const auto account = data.accountForToken(token);
        // Experience is the account's stored value plus kExperiencePerSignIn, and the level is
        // derived from that sum.
        const qint64 exp = kit::Json::intValue(account->value("expervalue")) + kExperiencePerSignIn;
        const QJsonObject level{{"expervalue", QString::number(exp)}, {"gradeid", SampleData::levelFor(exp)}};
        // The account is updated first; the reply then repeats the same two fields with the count
        // and the flag.
        data.updateAccount(token, level);
        QJsonObject result = level;
        result.insert("signcount", QString::number(s.count));
        result.insert("issign", "1");
        return HttpReply::envelope(200, result);
    });

    // ---- Level: from the account's experience points.
    server.routePrefix(QLatin1String(kGradePrefix), [&data](const HttpRequest& r) {
        // The prefix ends in "accesstoken", so the single remaining segment is the token itself.
        const QStringList rest = r.segmentsAfter(QLatin1String(kGradePrefix));
        const auto account = data.accountForToken(rest.value(0));
        // More or fewer segments, or an unknown token, answer code kCodeBadToken in a plain object
        // rather than the envelope.
        if (rest.size() != 1 || !account)
            return HttpReply::json(QJsonObject{{"code", kCodeBadToken}, {"msg", "fail"}});
        const qint64 exp = kit::Json::intValue(account->value("expervalue"));
        // With a level of 500 points, 1200 points gives within 200, syjyz 300 left and bfb 0.4 of
        // the level done.
        const qint64 within = exp % kExperiencePerLevel;
        return HttpReply::json(QJsonObject{
            {"code", 200},
            {"msg", "success"},
            {"result", QJsonObject{{"gradeid", kit::Json::text(account->value("gradeid"))},
                                   {"syjyz", QString::number(kExperiencePerLevel - within)},
                                   {"bfb", QString::number(double(within) / kExperiencePerLevel)}}}});
    });

    // ---- Help list (the articles of the web pages) and feedback.
    server.route(QLatin1String(kHelpListPath), [&data, &posts](const HttpRequest& r) {
        // The list needs a live token and carries only each article's id and theme.
        if (!data.accountForToken(r.param(QStringLiteral("accesstoken"))))
            return badToken();
        QJsonArray list;
        for (const SampleArticle& a : posts.articles())
            list.append(QJsonObject{{"aautoid", a.id}, {"theme", a.theme}});
        return HttpReply::envelope(200, list);
    });
    server.route(QLatin1String(kFeedbackPath), [&data](const HttpRequest& r) {
        if (!data.accountForToken(r.param(QStringLiteral("accesstoken"))))
            return badToken();
        // Whitespace-only content is refused; any other content gets the success reply and is kept
        // nowhere.
        if (r.param(QStringLiteral("content")).trimmed().isEmpty())
            return HttpReply::envelope(kCodeRefused, QStringLiteral("请留下您的宝贵意见"));
        return HttpReply::envelope(200, QStringLiteral("提交成功"));
    });

    // ---- About: the version the service knows, and the two pages.
    server.routePrefix(QLatin1String(kAboutPrefix), [&data](const HttpRequest& r) {
        const QStringList rest = r.segmentsAfter(QLatin1String(kAboutPrefix));
        // The path after the prefix must be "<token>/versiontype/<type>", three segments with a
        // known token.
        if (rest.size() != 3 || rest.value(1) != QLatin1String("versiontype") || !data.accountForToken(rest.value(0)))
            return badToken();
        // The version is fixed and the requested type is echoed back.
        return HttpReply::envelope(200, QJsonObject{{"version", "1.0.0"}, {"versiontype", rest.value(2)}});
    });
    // Both static pages need no token.
    server.route(QLatin1String(kUserAgreementPath), [](const HttpRequest&) {
        return page(QStringLiteral("使用条款及隐私政策"),
                    QStringLiteral("使用本服务即表示你同意遵守本条款。我们只为提供服务收集必要的信息，不会出售你的个人信息。"));
    });
    server.route(QLatin1String(kDisclaimerPath), [](const HttpRequest&) {
        return page(QStringLiteral("免责声明"),
                    QStringLiteral("直播内容仅代表主播个人观点，不构成投资建议。投资有风险，入市需谨慎。"));
    });

    // ---- Profile.
    server.route(QLatin1String(kUpdateUserInfoPath), [&data](const HttpRequest& r) {
        const QString token = r.param(QStringLiteral("accesstoken"));
        if (!data.accountForToken(token))
            return badToken();
        QJsonObject changes;
        // Only keys present in the request are changed; absent ones keep their stored values.
        for (const char* key : {"nickname", "gender", "job", "signature"}) {
            if (r.hasParam(QLatin1String(key)))
                changes.insert(QLatin1String(key), r.param(QLatin1String(key)));
        }
        // An empty nickname is refused, not applied.
        if (changes.contains("nickname") && changes.value("nickname").toString().isEmpty())
            return HttpReply::envelope(kCodeRefused, QStringLiteral("昵称不能为空"));
        // gender must be exactly "1" or "2" when sent; an empty value is refused too.
        if (changes.contains("gender") && changes.value("gender") != QJsonValue("1") && changes.value("gender") != QJsonValue("2"))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("性别有误"));
        data.updateAccount(token, changes);
        // The reply is the whole account as it stands after the change.
        return HttpReply::envelope(200, *data.accountForToken(token));
    });

    // A picture travels as the text form of its bytes ("<89504e47 ...>",
    // then form-encoded): under three bytes of body a byte. The routes take
    // a body that can hold a picture somewhat past the largest taken, so such
    // a picture gets its own answer rather than a bare refusal.
    server.setBodyLimit(QLatin1String(kAvatarPath), 4 * qsizetype(kMaxPictureBytes));
    server.setBodyLimit(QLatin1String(kAttestationPath), 4 * qsizetype(kMaxPictureBytes));
    // Uploaded avatars by file name, written by the avatar route and read by the uploads route.
    auto uploads = std::make_shared<QHash<QString, QByteArray>>();
    server.route(QLatin1String(kAvatarPath), [&data, &server, uploads](const HttpRequest& r) {
        // The token is read with textField so a multipart upload can send it as a part.
        const QString token = textField(r, QStringLiteral("accesstoken"));
        if (!data.accountForToken(token))
            return badToken();
        const auto bytes = pictureField(r, QStringLiteral("image"));
        // A missing or malformed picture field gets the same message as an undecodable picture.
        const QString refused = bytes ? pictureRefusal(*bytes) : QStringLiteral("图片格式有误");
        if (!refused.isEmpty())
            return HttpReply::envelope(kCodeRefused, refused);
        // The picture passed the checks, so its format is known; it is needed here for the file
        // name.
        const QString format = pictureFormat(*bytes);
        // Naming by the MD5 of the bytes maps the same picture, uploaded twice, to the same entry
        // and URL.
        const QString name = QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Md5).toHex())
            + QLatin1Char('.') + format;
        uploads->insert(name, *bytes);
        const QString url = server.url(QLatin1String(kUploadsPrefix) + QLatin1Char('/') + name);
        // The account's headimage becomes the served address, which is also the reply's result.
        data.updateAccount(token, QJsonObject{{"headimage", url}});
        return HttpReply::envelope(200, url);
    });
    server.routePrefix(QLatin1String(kUploadsPrefix), [uploads](const HttpRequest& r) {
        const QStringList rest = r.segmentsAfter(QLatin1String(kUploadsPrefix));
        const auto it = uploads->constFind(rest.value(0));
        // Exactly one segment naming a stored upload is served; anything else is not found.
        if (rest.size() != 1 || it == uploads->constEnd())
            return HttpReply::notFound();
        // The content type follows the extension given at upload: ".png" as PNG, everything else
        // as JPEG.
        return HttpReply::text(*it, 200, it.key().endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg");
    });

    // ---- Identity verification: the papers put the account under review.
    // The ID photo is checked and then dropped: the stand-in keeps no papers.
    server.route(QLatin1String(kAttestationPath), [&data](const HttpRequest& r) {
        const QString token = textField(r, QStringLiteral("accesstoken"));
        if (!data.accountForToken(token))
            return badToken();
        // An ID number is 15 or 18 characters: 14 or 17 digits, then a digit or x/X.
        static const QRegularExpression idRule(QStringLiteral("^(\\d{14}|\\d{17})(\\d|[xX])$"));
        // A blank name or a malformed ID number share one refusal.
        if (textField(r, QStringLiteral("name")).trimmed().isEmpty()
            || !idRule.match(textField(r, QStringLiteral("identitycord"))).hasMatch())
            return HttpReply::envelope(kCodeRefused, QStringLiteral("信息有误"));
        // The photo is checked with the same rules as an avatar and then dropped.
        const auto bytes = pictureField(r, QStringLiteral("imgurl"));
        const QString refused = bytes ? pictureRefusal(*bytes) : QStringLiteral("图片格式有误");
        if (!refused.isEmpty())
            return HttpReply::envelope(kCodeRefused, refused);
        // When SampleData will not take the application, the request is refused.
        if (!data.applyForHost(token))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("无法认证"));
        QJsonObject reply{{"code", 200}, {"result", QStringLiteral("上传成功")}};
        // The status is SampleData's review state as an integer.
        reply.insert("status", int(data.hostStatus(token)));
        // Approved at once: the account's host fields, as a login gives them.
        if (const QJsonObject host = data.hostAccountFields(token); !host.isEmpty() && data.hostFieldsInAnswers())
            reply.insert("account", host);
        // Built by hand, not with envelope, because it carries status and possibly account beside
        // result.
        return HttpReply::json(reply);
    });
}

} // namespace standin
