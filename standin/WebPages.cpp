/*
 * Builds the HTML of the web-view pages and binds them to the server's routes. install registers
 * one exact route for the market-data page and two prefix routes for posts and articles. Each
 * handler reads the id with idAfter, builds an escaped body with the helpers below, and wraps it
 * in page(), which adds the shared head and the phone-width style. An id that is absent, is not a
 * single segment, or is not found gets the 404 page from missing(). The handlers hold the posts by
 * reference, so every request reads the list as it stands.
 */
#include "standin/WebPages.h"

#include "standin/ApiServer.h"
#include "standin/SamplePosts.h"
#include "standin/SampleQuotes.h"

namespace standin {

namespace {
const QByteArray kHtml = "text/html; charset=utf-8";

QString esc(const QString& s) { return s.toHtmlEscaped(); }

// Every page reply goes out as UTF-8 HTML; the status is 200 unless the caller passes another, as
// missing() does with 404.
HttpReply html(const QByteArray& body, int status = 200) { return HttpReply::text(body, status, kHtml); }

HttpReply missing()
{
    return html(WebPages::page(QStringLiteral("页面不存在"),
                               QStringLiteral("<h1>页面不存在</h1><p>您访问的页面不存在或已被删除。</p>")),
                404);
}

// The single id after the prefix: "<prefix>/<id>", nothing else.
QString idAfter(const HttpRequest& r, const char* prefix)
{
    // An extra or absent segment yields an empty id: "<prefix>/7/x" gives two segments and so an
    // empty string, and that is what the lookup is given.
    const QStringList rest = r.segmentsAfter(QLatin1String(prefix));
    return rest.size() == 1 ? rest.first() : QString();
}

QString postLink(const SamplePost& p)
{
    // The title and the id are escaped; the prefix is a constant and goes in as is, so the link is
    // site-absolute, starting "/index.php/".
    return QStringLiteral("<a class=\"post\" href=\"/%1/%2\">%3</a>")
        .arg(QLatin1String(WebPages::kPostPrefix), esc(p.id), esc(p.title));
}

QString marketData(const SamplePosts& posts)
{
    QString rows;
    for (const SampleQuote& q : SampleQuotes::now()) {
        // The change is in the quote's own integer units. For example, lastClose 200 and newPrice
        // 203 give change 3 and pct 1.5, shown as "+3" and "+1.50%" with class "up". A lastClose
        // of 0 shows 0.00% instead of dividing by zero.
        const int change = q.newPrice - q.lastClose;
        const double pct = q.lastClose ? 100.0 * change / q.lastClose : 0.0;
        const char* cls = change > 0 ? "up" : change < 0 ? "down" : "flat";
        // Each .arg fills the lowest-numbered placeholder left, and %4 occurs twice, so one call
        // colours both cells. The "%" after %6 stays literal. QString::number already writes the
        // minus of a fall, so only a rise gets an explicit "+", and no change shows "0". The "%+"
        // format always signs, so no change reads "+0.00".
        rows += QStringLiteral("<tr><td>%1<small>%2</small></td><td>%3</td><td class=\"%4\">%5</td>"
                               "<td class=\"%4\">%6%</td></tr>")
                    .arg(esc(q.name), esc(q.symbol))
                    .arg(q.newPrice)
                    .arg(QLatin1String(cls))
                    .arg(change > 0 ? QStringLiteral("+%1").arg(change) : QString::number(change))
                    .arg(QString::asprintf("%+.2f", pct));
    }
    QString news;
    // mid(0, 5) takes the first five posts, or all of them when there are fewer.
    for (const SamplePost& p : posts.posts().mid(0, 5))
        news += QStringLiteral("<li>%1<span>%2</span></li>").arg(postLink(p), esc(p.date));
    return QStringLiteral("<h1>行情数据</h1>"
                          "<table id=\"quotes\"><tr><th>品种</th><th>最新价</th><th>涨跌</th><th>涨幅</th></tr>%1</table>"
                          "<h2>今日要闻</h2><ul id=\"news\">%2</ul>"
                          "<p class=\"note\">数据仅供参考，不构成投资建议。</p>")
        .arg(rows, news);
}

QString postPage(const SamplePost& p, const SamplePosts& posts)
{
    QString body = QStringLiteral("<h1>%1</h1><p class=\"meta\">%2 · %3</p><img src=\"/%4\" alt=\"\">")
                       .arg(esc(p.title), esc(p.date), esc(p.source), esc(p.picture));
    for (const QString& para : p.paragraphs)
        body += QStringLiteral("<p>%1</p>").arg(esc(para));
    // Two related posts: the ones after it, wrapping round.
    const QList<SamplePost>& all = posts.posts();
    // at ends on the post's index in the list; the handler looked the post up in this same list.
    qsizetype at = 0;
    while (at < all.size() && all[at].id != p.id)
        ++at;
    body += QStringLiteral("<h2>相关阅读</h2><ul id=\"related\">");
    // The modulo wraps past the end: in a list of 10 with the post at index 9, the related posts
    // are at 0 and 1.
    for (int i = 1; i <= 2; ++i)
        body += QStringLiteral("<li>%1</li>").arg(postLink(all[(at + i) % all.size()]));
    body += QStringLiteral("</ul>");
    return body;
}
} // namespace

QByteArray WebPages::page(const QString& title, const QString& body)
{
    // Built on the first call and reused by every page after it.
    static const QString style = QStringLiteral(
        "body{margin:0;padding:12px 14px;font-family:'WenQuanYi Micro Hei',sans-serif;font-size:15px;"
        "color:#222;background:#fff;line-height:1.6;max-width:375px}"
        "h1{font-size:19px;margin:4px 0 8px}h2{font-size:16px;margin:16px 0 6px;color:#3a5899}"
        ".meta,.note,small,li span{color:#888;font-size:12px}small{margin-left:4px}"
        "img{width:100%;border-radius:4px}a{color:#1eb0fc;text-decoration:none}"
        "table{width:100%;border-collapse:collapse;font-size:14px}"
        "th{background:#3a5899;color:#fff;font-weight:normal;padding:6px 2px}"
        "td{border-bottom:1px solid #eee;padding:7px 2px;text-align:right}td:first-child{text-align:left}"
        ".up{color:#e23b3b}.down{color:#1a9c3c}.flat{color:#666}"
        "ul{padding-left:18px}li{margin:6px 0}li span{display:block}");
    // Only the title is escaped here; the body goes in as given, so each caller must escape any
    // text it puts into the body.
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                          "<title>%1</title><style>%2</style></head><body>%3</body></html>")
        .arg(esc(title), style, body)
        .toUtf8();
}

void WebPages::install(ApiServer& server, const SamplePosts& posts)
{
    // The lambdas capture posts by reference and keep it for the server's whole life.
    server.route(QLatin1String(kMarketDataPath), [&posts](const HttpRequest&) {
        return html(page(QStringLiteral("行情数据"), marketData(posts)));
    });
    server.routePrefix(QLatin1String(kPostPrefix), [&posts](const HttpRequest& r) {
        const auto post = posts.post(idAfter(r, kPostPrefix));
        return post ? html(page(post->title, postPage(*post, posts))) : missing();
    });
    server.routePrefix(QLatin1String(kArticlePrefix), [&posts](const HttpRequest& r) {
        const auto article = posts.article(idAfter(r, kArticlePrefix));
        // An unknown article gets the same 404 page as an unknown post.
        if (!article)
            return missing();
        // Articles get no related list: the theme as heading, then the paragraphs.
        QString body = QStringLiteral("<h1>%1</h1>").arg(esc(article->theme));
        for (const QString& para : article->paragraphs)
            body += QStringLiteral("<p>%1</p>").arg(esc(para));
        return html(page(article->theme, body));
    });
}

} // namespace standin
