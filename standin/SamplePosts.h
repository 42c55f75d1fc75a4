#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace standin {

// A post of the data tab's news feed, and the page it opens.
struct SamplePost {
    QString id;        // "aautoid" of its page
    QString title;
    QString excerpt;
    QString date;      // "yyyy-MM-dd"
    QString source;
    QString picture;   // server path of its picture: "static/post/<id>.jpg"
    QStringList paragraphs;
};

// A help article (its page "articledetail/aautoid/<id>").
struct SampleArticle {
    QString id;
    QString theme;
    QStringList paragraphs;
};

// The stand-in's posts and articles: a fixed set, made the same every run.
// The first kHotCount posts are the hot posts of the feed's banner.
class SamplePosts {
public:
    static constexpr int kHotCount = 4;

    SamplePosts();

    const QList<SamplePost>& posts() const { return posts_; }
    std::optional<SamplePost> post(const QString& id) const;
    QList<SamplePost> hotPosts() const { return posts_.mid(0, kHotCount); }

    const QList<SampleArticle>& articles() const { return articles_; }
    std::optional<SampleArticle> article(const QString& id) const;

private:
    QList<SamplePost> posts_;
    QList<SampleArticle> articles_;
};

} // namespace standin
