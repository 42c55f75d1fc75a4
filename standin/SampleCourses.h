#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace standin {

// The school tab's sample data: course categories, the courses of each, the
// courses each account keeps among its favourites, and the one short clip
// that every course's video page plays.
//
// The clip is made with ffmpeg when it is needed (makeClip): a few seconds
// of test pattern as WebM with VP8, which the web engine plays.
class SampleCourses {
public:
    struct Category {
        QString catid;
        QString catname;
    };
    struct Course {
        QString nid;
        QString catid;
        QString title;
        QString description;
        QString createtime; // "yyyy-MM-dd HH:mm:ss"
        QString source;
        QString keywords;
        QString sort;
        QString clickcount;
    };

    SampleCourses();

    QList<Category> categories() const { return categories_; }
    bool hasCategory(const QString& catid) const;
    // The courses of a category, in list order.
    QList<Course> courses(const QString& catid) const;
    const Course* course(const QString& nid) const;
    QList<Course> allCourses() const { return courses_; }

    // Favourites by account (the account's username).
    bool isFavorite(const QString& account, const QString& nid) const;
    void setFavorite(const QString& account, const QString& nid, bool favorite);
    QSet<QString> favorites(const QString& account) const { return favorites_.value(account); }

    // The clip's bytes (WebM); empty until set.
    QByteArray clip() const { return clip_; }
    void setClip(const QByteArray& webm) { clip_ = webm; }
    // Reads the clip from a file; false (and no clip) when it cannot be read.
    bool loadClip(const QString& path);

    // Makes a clip with ffmpeg at `path`: `seconds` of a moving test pattern,
    // 320 x 180, VP8 in WebM, no sound. False when ffmpeg fails.
    static bool makeClip(const QString& path, double seconds = 4.0);

    // Server paths of a course's picture, video page and clip.
    static QString thumbPath(const QString& nid);
    static QString pagePath(const QString& nid);
    static QString clipPath(const QString& nid);
    static constexpr const char* kPagePrefix = "index.php/Home/Video/play/nid";
    static constexpr const char* kThumbPrefix = "static/course";
    static constexpr const char* kClipPrefix = "static/video";

private:
    QList<Category> categories_;
    QList<Course> courses_;
    QHash<QString, QSet<QString>> favorites_;
    QByteArray clip_;
};

} // namespace standin
