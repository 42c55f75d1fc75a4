#pragma once

#include <QByteArray>
#include <QString>

namespace standin {

class ApiServer;
class SamplePosts;

// The HTML pages the application shows in web views, under
// "index.php/Home/Index/": the market-data page "veltoradata", and the post
// and article pages by id ("postdetail/aautoid/<id>",
// "articledetail/aautoid/<id>"). Pages of our own, laid out for a phone's
// width, with no outside scripts or fonts. An unknown or missing id gets a
// 404 page.
class WebPages {
public:
    static constexpr const char* kBase = "index.php/Home/Index/";
    static constexpr const char* kMarketDataPath = "index.php/Home/Index/veltoradata";
    static constexpr const char* kPostPrefix = "index.php/Home/Index/postdetail/aautoid";
    static constexpr const char* kArticlePrefix = "index.php/Home/Index/articledetail/aautoid";

    // The posts must outlive the server.
    static void install(ApiServer& server, const SamplePosts& posts);

    // A whole page: the title and the body's HTML (already escaped).
    static QByteArray page(const QString& title, const QString& body);
};

} // namespace standin
