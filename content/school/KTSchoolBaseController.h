#pragma once

#include "content/shared/KTRefreshGridController.h"
#include "content/school/KTSchoolBaseModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>

// The shared screen of the school tab's four course lists: the courses of
// one category, the first full width and the rest in two columns, with a
// pull-to-refresh header (page "1" again) and a load-more footer (the next
// page, appended). A tap on a course presents its detail.
//
// Each list keeps a page counter for its own category: the number of the
// last page asked for. It is raised before a load-more asks and is never
// lowered, so a failed page is skipped by the next load-more.
class KTSchoolBaseController : public KTRefreshGridController {
    Q_OBJECT
public:
    static constexpr const char* kPagePath = "Api/Video/getvideospage";

    explicit KTSchoolBaseController(QObject* parent = nullptr);

    // The category number as text ("6" to "9"). Setting it asks for its
    // first page at once.
    QString classType() const { return classType_; }
    void setClassType(const QString& classType);

    QList<KTSchoolBaseModel> bases() const { return bases_; }
    QList<KTSchoolBaseModel> lists() const { return lists_; }
    // Keeps the list, appends its courses to the shown ones and reloads.
    void setLists(const QList<KTSchoolBaseModel>& lists);

    // Page counters per category number (6, 7, 8, 9).
    qint64 wonderIndex() const { return wonderIndex_; }
    qint64 datakIndex() const { return datakIndex_; }
    qint64 teachIndex() const { return teachIndex_; }
    qint64 baseIndex() const { return baseIndex_; }

    // The requests: the first page (replaces the courses) and a later page
    // (appends them).
    void loadSchoolData(const QString& pageIndex);
    void loadMoreData(qint64 pageIndex);
    // The refresh header's and the load-more footer's actions.
    void loadNewJokes() override;
    void loadMoreJokes() override;

    // A tap on a course: presents its detail, animated.
    void collectionViewDidSelectItemAtIndexPath(kit::CollectionView* view, const kit::IndexPath& indexPath);

    kit::CollectionView* collectionView() override;

    // The message shown when the server has no courses for the category.
    static QString noDataMessage(const QString& classType);

    // The grid's data source and delegate.
    int numberOfItems(kit::CollectionView*, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    QSizeF sizeForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath) override;

protected:
    // A subclass fixes its category and page-view name.
    KTSchoolBaseController(QString classType, QString pageName, QObject* parent);

    void viewDidLoad() override;

    // Page "1" of the category on its own, handed to setLists; on failure
    // the given message. Touches no refresh control.
    void loadDataForClass(const QString& classType, const QString& failureMessage);

private:
    qint64* counterFor(const QString& classType);
    // A load-more of `page` brought no page: the next one asks for it again.
    void pageFailed(qint64 page);
    QVariantMap pageParams(const QString& pageIndex) const;

    QString classType_;
    QString pendingClassType_;
    QList<KTSchoolBaseModel> bases_;
    QList<KTSchoolBaseModel> lists_;
    qint64 wonderIndex_ = 1;
    qint64 datakIndex_ = 1;
    qint64 teachIndex_ = 1;
    qint64 baseIndex_ = 1;
};
