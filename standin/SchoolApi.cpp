/*
 * Serves the school tab from SampleCourses. install first gives every course a generated thumbnail
 * in SamplePictures, then registers the routes on the ApiServer. The JSON routes answer through
 * HttpReply::envelope, and the detail and favourite routes look the caller up through SampleData's
 * tokens. The routes under SampleCourses::kPagePrefix and kClipPrefix serve a course's video page
 * and its clip. The handlers hold references to the data, courses and server, and use them on
 * every request.
 */
#include "standin/SchoolApi.h"

#include "platform/core/data/Json.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/SampleCourses.h"
#include "standin/SampleData.h"
#include "standin/SamplePictures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSize>

namespace standin {

namespace {
// These are the pixel dimensions of every course thumbnail made in install.
const QSize kThumbSize(360, 200);

HttpReply refused(const QString& why) { return HttpReply::envelope(SchoolApi::kCodeRefused, why); }

// This is linear in the category number: "6" gives 190, "7" gives 245 and "8" gives 300. A catid
// that is not a number counts as 0 and gives -140.
int categoryHue(const QString& catid) { return (catid.toInt() - 6) * 55 + 190; }

QJsonObject courseObject(const SampleCourses::Course& c, const ApiServer& server)
{
    // The picture and page paths go through server.url, so clients get absolute URLs rather than
    // server paths.
    return QJsonObject{{"nid", c.nid},
                       {"title", c.title},
                       {"description", c.description},
                       {"thumb", server.url(SampleCourses::thumbPath(c.nid))},
                       {"createtime", c.createtime},
                       {"source", c.source},
                       {"keywords", c.keywords},
                       {"vurl", server.url(SampleCourses::pagePath(c.nid))},
                       {"sort", c.sort},
                       {"clickcount", c.clickcount}};
}

// The course a path names after its prefix: exactly one segment, "<nid>" or
// "<nid><suffix>"; nothing for anything else.
const SampleCourses::Course* courseOfPath(const SampleCourses& courses, const HttpRequest& r,
                                          const char* prefix, const QString& suffix)
{
    // This must be exactly one segment. For example, "12.webm" with the suffix ".webm" names
    // course "12", while "12/x" or "12.mp4" name nothing. An empty suffix always matches and chops
    // nothing.
    const QStringList rest = r.segmentsAfter(QLatin1String(prefix));
    if (rest.size() != 1 || !rest.first().endsWith(suffix))
        return nullptr;
    return courses.course(rest.first().chopped(suffix.size()));
}

// The title goes into the page through toHtmlEscaped. The video source is root-relative, so it
// resolves on whatever host served the page.
QByteArray videoPage(const SampleCourses::Course& c)
{
    // The course title is ours, but it is still written as text, not markup.
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>%1</title>"
        "<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}"
        "video{display:block;width:100%;height:100%;object-fit:contain}</style>"
        "</head><body>"
        "<video id=\"course-video\" src=\"/%2\" autoplay loop playsinline webkit-playsinline></video>"
        "</body></html>\n")
                             .arg(c.title.toHtmlEscaped(), SampleCourses::clipPath(c.nid));
    return html.toUtf8();
}
} // namespace

void SchoolApi::install(ApiServer& server, SampleData& data, SamplePictures& pictures, SampleCourses& courses)
{
    // The number added to the category's value is nid % 4 × 12, so courses in one category differ.
    // For example, nid "13" in category "6" gives 190 + 12 = 202.
    for (const SampleCourses::Course& c : courses.allCourses())
        pictures.add(SampleCourses::thumbPath(c.nid), c.title, categoryHue(c.catid) + c.nid.toInt() % 4 * 12,
                     kThumbSize);
    // The lambdas below keep this pointer and use it to build URLs on every request.
    ApiServer* api = &server;

    server.route(QLatin1String(kCategoryPath), [&courses](const HttpRequest&) {
        QJsonArray out;
        for (const SampleCourses::Category& c : courses.categories())
            out.append(QJsonObject{{"catid", c.catid}, {"catname", c.catname}, {"url", QString()}});
        return HttpReply::envelope(200, out);
    });

    server.route(QLatin1String(kPagePath), [&courses, api](const HttpRequest& r) {
        const QString catid = r.param(QStringLiteral("catid")).trimmed();
        if (!courses.hasCategory(catid))
            return refused(QStringLiteral("没有这个分类"));
        // A missing pageIndex means the first page. A value that is not a number, or is below 1,
        // is refused rather than clamped.
        int page = 1;
        if (r.hasParam(QStringLiteral("pageIndex"))) {
            bool ok = false;
            page = r.param(QStringLiteral("pageIndex")).trimmed().toInt(&ok);
            if (!ok || page < 1)
                return refused(QStringLiteral("页码有误"));
        }
        const QList<SampleCourses::Course> list = courses.courses(catid);
        QJsonArray out;
        // The multiplication is done in qsizetype, so a huge pageIndex does not overflow int. For
        // example, page 3 takes items 10 to 14, and a page past the end gives an empty array.
        const qsizetype from = qsizetype(page - 1) * kPageSize;
        for (qsizetype i = from; i < list.size() && i < from + kPageSize; ++i)
            out.append(courseObject(list.at(i), *api));
        return HttpReply::envelope(200, out);
    });

    server.route(QLatin1String(kDetailPath), [&courses, &data, api](const HttpRequest& r) {
        const SampleCourses::Course* c = courses.course(r.param(QStringLiteral("nid")));
        if (!c)
            return refused(QStringLiteral("课程不存在"));
        // A missing or unknown token is not refused here. It just leaves no account, so the answer
        // says "isfavorite" "0".
        const auto account = data.accountForToken(r.param(QStringLiteral("accesstoken")));
        const bool favorite =
            account && courses.isFavorite(kit::Json::text(account->value("username")), c->nid);
        QJsonObject detail = courseObject(*c, *api);
        // The flag is sent as the string "1" or "0", not as a JSON boolean.
        detail.insert("isfavorite", favorite ? QStringLiteral("1") : QStringLiteral("0"));
        return HttpReply::envelope(200, detail);
    });

    // This builds both favourite handlers from one body. Each copy captures its own value of
    // `favorite`, and they share the token, account and course checks.
    auto favoriteRoute = [&courses, &data](bool favorite) {
        return [&courses, &data, favorite](const HttpRequest& r) {
            const QString token = r.param(QStringLiteral("accesstoken"));
            const auto account = data.accountForToken(token);
            // A missing token and an unknown one get the same kCodeBadToken answer.
            if (token.isEmpty() || !account)
                return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
            // An account whose "type" is "1" is refused before the course is even looked up.
            if (kit::Json::text(account->value("type")) == QLatin1String("1"))
                return refused(QStringLiteral("游客不能收藏"));
            const SampleCourses::Course* c = courses.course(r.param(QStringLiteral("nid")));
            if (!c)
                return refused(QStringLiteral("课程不存在"));
            // Favourites are keyed by the account's "username", the same key the detail route
            // reads back.
            courses.setFavorite(kit::Json::text(account->value("username")), c->nid, favorite);
            return HttpReply::envelope(200, favorite ? QStringLiteral("收藏成功") : QStringLiteral("取消收藏成功"));
        };
    };
    server.route(QLatin1String(kFavoritePath), favoriteRoute(true));
    server.route(QLatin1String(kUnfavoritePath), favoriteRoute(false));

    // With the empty suffix, the single segment after the prefix is the nid itself.
    server.routePrefix(QLatin1String(SampleCourses::kPagePrefix), [&courses](const HttpRequest& r) {
        const SampleCourses::Course* c = courseOfPath(courses, r, SampleCourses::kPagePrefix, QString());
        if (!c)
            return HttpReply::notFound();
        return HttpReply::text(videoPage(*c), 200, "text/html; charset=utf-8");
    });

    // The clip, the same for every course; nothing when none was made.
    server.routePrefix(QLatin1String(SampleCourses::kClipPrefix), [&courses](const HttpRequest& r) {
        const SampleCourses::Course* c =
            courseOfPath(courses, r, SampleCourses::kClipPrefix, QStringLiteral(".webm"));
        // An unknown course and an empty clip both give 404.
        if (!c || courses.clip().isEmpty())
            return HttpReply::notFound();
        return HttpReply::text(courses.clip(), 200, "video/webm");
    });
}

} // namespace standin
