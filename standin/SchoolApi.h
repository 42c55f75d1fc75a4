#pragma once

namespace standin {

class ApiServer;
class SampleCourses;
class SampleData;
class SamplePictures;

// The routes of the school tab: the course categories, pages of a category's
// courses, a course's detail with the viewer's favourite state, adding and
// taking out favourites, and what the courses point at: their pictures
// ("static/course/<nid>.jpg"), their video pages
// ("index.php/Home/Video/play/nid/<nid>", a page with a video element that
// plays the course clip) and the clip ("static/video/<nid>.webm").
//
// Lists and details need no token (a detail says "isfavorite" "0" without a
// valid one). The favourite routes answer kCodeBadToken for a missing,
// unknown or expired token and kCodeRefused for a guest or an unknown course.
// Favourites are kept per account. A category or page that does not exist is
// refused; past the last page the list is empty.
class SchoolApi {
public:
    static constexpr const char* kCategoryPath = "Api/Video/getcattypeid";
    static constexpr const char* kPagePath = "Api/Video/getvideospage";
    static constexpr const char* kDetailPath = "Api/Video/getvideodetail";
    static constexpr const char* kFavoritePath = "Api/Video/favoritevideo";
    static constexpr const char* kUnfavoritePath = "Api/Video/unfavoritevideo";

    static constexpr int kPageSize = 5;
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;

    // The data and pictures must outlive the server.
    static void install(ApiServer& server, SampleData& data, SamplePictures& pictures, SampleCourses& courses);
};

} // namespace standin
