#pragma once

#include <QJsonObject>

namespace standin {

class ApiServer;
class SampleData;
class SamplePictures;
class SamplePosts;
struct SamplePost;

// The data tab's posts: the hot posts of the feed's banner
// ("Api/Posts/getHotPost/accesstoken/<token>"), pages of posts
// ("Api/Posts/getPostsPage/accesstoken/<token>/pageIndex/<n>", kPageSize a
// page, an empty list past the last) and "Api/Posts/getData/accesstoken/<token>".
// The token sits in the path; a missing, unknown or expired one is answered
// with code 401, a page number that is not a positive whole number with 300.
// Replies are the envelope {"code": ..., "result": ...}.
class PostsApi {
public:
    static constexpr const char* kHotPrefix = "Api/Posts/getHotPost/accesstoken";
    static constexpr const char* kPagePrefix = "Api/Posts/getPostsPage/accesstoken";
    static constexpr const char* kDataPrefix = "Api/Posts/getData/accesstoken";
    static constexpr int kPageSize = 10;
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;

    // Installs the routes and registers the posts' pictures. The stores
    // must outlive the server.
    static void install(ApiServer& server, const SampleData& data, const SamplePosts& posts,
                        SamplePictures& pictures);

    // A post as the pages send it: id, post_title, post_excerpt, post_date,
    // post_source, smeta (absolute picture URL), snapshots, articleID.
    static QJsonObject postItem(const SamplePost& post, const ApiServer& server);
    // A hot post: the post's fields and autoID, nickName, imageUrl, theme.
    static QJsonObject hotItem(const SamplePost& post, const ApiServer& server);
};

} // namespace standin
