/*
 * Serves the news posts: install first registers a generated picture for every post and hot post
 * with SamplePictures, then adds token-checked routes for the hot list, paged posts and an
 * always-empty data list. postItem and hotItem turn a SamplePost into the JSON item the
 * application reads, hotItem starting from postItem and overriding its picture fields.
 */
#include "standin/PostsApi.h"

#include "standin/ApiServer.h"
#include "standin/SampleData.h"
#include "standin/SamplePictures.h"
#include "standin/SamplePosts.h"

#include <QJsonArray>
#include <QSize>

namespace standin {

namespace {
// Sizes of the generated pictures for list posts and for hot posts.
const QSize kPostPictureSize(330, 270);
const QSize kHotPictureSize(750, 340);

// Hot posts get their own picture path by id, separate from their list picture.
QString hotPicture(const SamplePost& p) { return QStringLiteral("static/post/hot%1.jpg").arg(p.id); }

// The token of "<prefix>/<token>[/...]" when it names a live account.
bool validToken(const SampleData& data, const QStringList& rest)
{
    // The first segment after the prefix must be non-empty and name a live account.
    return !rest.isEmpty() && !rest.first().isEmpty() && data.accountForToken(rest.first()).has_value();
}

HttpReply badToken() { return HttpReply::envelope(PostsApi::kCodeBadToken, QStringLiteral("请先登录")); }
} // namespace

// The list picture becomes an absolute URL from the server; snapshots are the first 12 characters
// of the excerpt.
QJsonObject PostsApi::postItem(const SamplePost& p, const ApiServer& server)
{
    return QJsonObject{{"id", p.id},
                       {"post_title", p.title},
                       {"post_excerpt", p.excerpt},
                       {"post_date", p.date},
                       {"post_source", p.source},
                       {"smeta", server.url(p.picture)},
                       {"snapshots", p.excerpt.left(12)},
                       {"articleID", p.id}};
}

// The hot-post form adds the hot picture as both smeta and imageUrl and aliases id, source and
// title under other keys.
QJsonObject PostsApi::hotItem(const SamplePost& p, const ApiServer& server)
{
    QJsonObject o = postItem(p, server);
    o.insert("smeta", server.url(hotPicture(p)));
    o.insert("autoID", p.id);
    o.insert("nickName", p.source);
    o.insert("imageUrl", server.url(hotPicture(p)));
    o.insert("theme", p.title);
    return o;
}

void PostsApi::install(ApiServer& server, const SampleData& data, const SamplePosts& posts,
                       SamplePictures& pictures)
{
    // The third argument steps by 37 per post mod 360: 0, 37, 74 and so on.
    int n = 0;
    for (const SamplePost& p : posts.posts()) {
        pictures.add(p.picture, p.source, (n * 37) % 360, kPostPictureSize);
        ++n;
    }
    n = 0;
    // For hot posts it runs 20, 100, 180 and so on, by 80 each.
    for (const SamplePost& p : posts.hotPosts())
        pictures.add(hotPicture(p), p.title.left(10), 20 + 80 * n++, kHotPictureSize);

    // The lambdas copy this pointer to build item URLs.
    ApiServer* api = &server;
    server.routePrefix(QLatin1String(kHotPrefix), [&data, &posts, api](const HttpRequest& r) {
        const QStringList rest = r.segmentsAfter(QLatin1String(kHotPrefix));
        // Exactly one segment, the token, is accepted.
        if (rest.size() != 1 || !validToken(data, rest))
            return badToken();
        QJsonArray out;
        for (const SamplePost& p : posts.hotPosts())
            out.append(hotItem(p, *api));
        return HttpReply::envelope(200, out);
    });

    // ".../accesstoken/<token>/pageIndex/<n>"
    server.routePrefix(QLatin1String(kPagePrefix), [&data, &posts, api](const HttpRequest& r) {
        const QStringList rest = r.segmentsAfter(QLatin1String(kPagePrefix));
        if (!validToken(data, rest))
            return badToken();
        bool ok = false;
        // Anything but "<token>/pageIndex/<n>" leaves ok false; page 0 or below is refused too.
        const int page = rest.size() == 3 && rest[1] == QLatin1String("pageIndex") ? rest[2].toInt(&ok) : 0;
        if (!ok || page < 1)
            return HttpReply::envelope(kCodeRefused, QStringLiteral("页码有误"));
        QJsonArray out;
        // Page n starts at (n − 1) × kPageSize; a page past the end gives an empty array, not an
        // error.
        const qsizetype from = qsizetype(page - 1) * kPageSize;
        for (qsizetype i = from; i < posts.posts().size() && i < from + kPageSize; ++i)
            out.append(postItem(posts.posts()[i], *api));
        return HttpReply::envelope(200, out);
    });

    // Checks the token as the others do, and a valid request always gets an empty list.
    server.routePrefix(QLatin1String(kDataPrefix), [&data](const HttpRequest& r) {
        const QStringList rest = r.segmentsAfter(QLatin1String(kDataPrefix));
        if (rest.size() != 1 || !validToken(data, rest))
            return badToken();
        return HttpReply::envelope(200, QJsonArray());
    });
}

} // namespace standin
