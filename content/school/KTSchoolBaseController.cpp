/*
 * Runs one category's course grid: it requests pages of courses from the page endpoint, keeps them
 * in bases_ and serves them to a flow-layout grid of left and right cells. A subclass's category
 * waits in pendingClassType_ until viewDidLoad has built the grid, then page "1" is requested. The
 * refresh header and load-more footer call loadNewJokes and loadMoreJokes, which reset or raise
 * the counter that counterFor picks. A first-page reply replaces the courses and a later page
 * appends them. A tap presents a detail screen for the course's nid.
 */
#include "content/school/KTSchoolBaseController.h"

#include "common/net/AppConfig.h"
#include "content/shared/KTPageRetry.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "content/school/KTSchoolBaseLeftCell.h"
#include "content/school/KTSchoolBaseRightCell.h"
#include "content/school/KTSchoolDetailController.h"
#include "platform/core/time/MainQueue.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/graphics/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The base page name: passed to the grid base, and also used as the page name when no subclass
// supplies one.
constexpr const char* kBasePage = "KTSchoolBaseController";
constexpr double kItemHeight = 200;

// A missing or non-array "result" yields an empty list, because Qt's toObject and toArray return
// empty values for other JSON types.
QList<KTSchoolBaseModel> coursesOf(const QJsonValue& reply)
{
    return kit::Mapper::listFromJson<KTSchoolBaseModel>(reply.toObject().value("result").toArray());
}
} // namespace

KTSchoolBaseController::KTSchoolBaseController(QObject* parent)
    : KTSchoolBaseController(QString(), QString::fromLatin1(kBasePage), parent)
{
}

// Only the category is stored here; it is applied in viewDidLoad, once the grid exists.
KTSchoolBaseController::KTSchoolBaseController(QString classType, QString pageName, QObject* parent)
    : KTRefreshGridController(kBasePage, std::move(pageName), parent), pendingClassType_(std::move(classType))
{
}

// toInt gives 0 for empty or non-numeric text, so any category outside 6 to 9 gets an empty
// message.
QString KTSchoolBaseController::noDataMessage(const QString& classType)
{
    switch (classType.toInt()) {
    case 6: return QStringLiteral("暂无精彩视频");
    case 7: return QStringLiteral("暂无数据");
    case 8: return QStringLiteral("暂无实战教学");
    case 9: return QStringLiteral("暂无基础教学");
    default: return QString();
    }
}

void KTSchoolBaseController::viewDidLoad()
{
    // All four counters restart at 1 each time the view loads, whichever category is shown.
    wonderIndex_ = datakIndex_ = teachIndex_ = baseIndex_ = 1;
    setUpGrid();
    // The plain constructor leaves pendingClassType_ empty, so that screen asks for nothing until
    // setClassType is called.
    if (!pendingClassType_.isEmpty())
        setClassType(pendingClassType_);
}

kit::CollectionView* KTSchoolBaseController::collectionView()
{
    // Built on the first call and kept; later calls return the same grid.
    if (!collectionView_) {
        const QSizeF screen = kit::Screen::mainSize();
        auto* layout = new kit::FlowLayout;
        layout->setEstimatedItemSize(QSizeF(10, 10));
        // Two items plus the 0.01 spacing fill the width exactly: on a 375-wide screen each item
        // is 187.495 wide. sizeForItem sets each item's size on top of this.
        layout->setItemSize(QSizeF((screen.width() - 0.01) / 2, kItemHeight));
        layout->setMinimumLineSpacing(5);
        layout->setMinimumInteritemSpacing(0.01);
        auto* grid = new kit::CollectionView(QRectF(0, 0, screen.width(), screen.height() - 153), layout);
        grid->setBackgroundColor(Qt::white);
        grid->setContentInset(QMarginsF(0, 0, 0, 10));
        grid->setAlwaysBounceVertical(true);
        // These identifiers match the ones cellForItem dequeues for odd and even items.
        grid->registerCell("Cell", [](const QString&) { return new KTSchoolBaseLeftCell; });
        grid->registerCell("CellRight", [](const QString&) { return new KTSchoolBaseRightCell; });
        grid->setDataSource(this);
        grid->setDelegate(this);
        collectionView_ = grid;
    }
    return collectionView_;
}

void KTSchoolBaseController::setClassType(const QString& classType)
{
    classType_ = classType;
    // Always page "1" of the new category; the page counters are left as they are.
    loadSchoolData(QStringLiteral("1"));
}

// Returns the counter of category 6, 7, 8 or 9; any other category has none, and callers then skip
// counting.
qint64* KTSchoolBaseController::counterFor(const QString& classType)
{
    switch (classType.toInt()) {
    case 6: return &wonderIndex_;
    case 7: return &datakIndex_;
    case 8: return &teachIndex_;
    case 9: return &baseIndex_;
    default: return nullptr;
    }
}

QVariantMap KTSchoolBaseController::pageParams(const QString& pageIndex) const
{
    // Starts from the token parameters and adds the page and the current classType_ as catid.
    QVariantMap params = tokenParams();
    params.insert("pageIndex", pageIndex);
    params.insert("catid", classType_);
    return params;
}

void KTSchoolBaseController::loadSchoolData(const QString& pageIndex)
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kPagePath), pageParams(pageIndex), nullptr,
        [this](const QJsonValue& reply) {
            // The header is ended before the code check, so it stops on a refused reply as well.
            endHeader();
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(noDataMessage(classType_));
                return;
            }
            // Replaces rather than appends: a refresh drops every course shown before.
            bases_ = coursesOf(reply);
            reloadGrid();
        },
        [this](const kit::HttpError&) {
            endHeader();
            HUDHelper::showError(QStringLiteral("载入失败"));
        },
        this);
}

void KTSchoolBaseController::loadMoreData(qint64 pageIndex)
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kPagePath), pageParams(QString::number(pageIndex)), nullptr,
        [this, pageIndex](const QJsonValue& reply) {
            // Both a refused reply and a transport failure report the page through pageFailed
            // before the error shows.
            endFooter();
            if (JXHTTPTool::replyCode(reply) != 200) {
                pageFailed(pageIndex);
                HUDHelper::showError(noDataMessage(classType_));
                return;
            }
            // Later pages go after the courses already shown, in the order their replies arrive.
            bases_.append(coursesOf(reply));
            reloadGrid();
        },
        [this, pageIndex](const kit::HttpError&) {
            pageFailed(pageIndex);
            endFooter();
            HUDHelper::showError(QStringLiteral("载入失败"));
        },
        this);
}

void KTSchoolBaseController::pageFailed(qint64 page)
{
    // A category with no counter is ignored.
    if (qint64* counter = counterFor(classType_))
        KTPageRetry::pageFailed(*counter, page);
}

void KTSchoolBaseController::loadNewJokes()
{
    // A refresh sets the counter back to 1, so the next load-more asks for page 2.
    if (qint64* counter = counterFor(classType_))
        *counter = 1;
    loadSchoolData(QStringLiteral("1"));
}

void KTSchoolBaseController::loadMoreJokes()
{
    // The counter is raised before asking: from 1, the first load-more requests page 2 and leaves
    // the counter at 2.
    if (qint64* counter = counterFor(classType_)) {
        *counter += 1;
        loadMoreData(*counter);
    } else {
        // With no counter there is nothing to load, but the footer is still ended after two
        // seconds so it does not keep spinning.
        kit::MainQueue::after(2.0, this, [this] { endFooter(); });
    }
}

void KTSchoolBaseController::setLists(const QList<KTSchoolBaseModel>& lists)
{
    // lists_ is replaced while bases_ grows by the same courses, so calling this twice shows them
    // twice.
    lists_ = lists;
    bases_.append(lists);
    reloadGrid();
}

void KTSchoolBaseController::loadDataForClass(const QString& classType, const QString& failureMessage)
{
    QVariantMap params = pageParams(QStringLiteral("1"));
    // Overrides the catid that pageParams took from classType_ with the given category, which may
    // differ from it.
    params.insert("catid", classType);
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kPagePath), params, nullptr,
        [this, classType](const QJsonValue& reply) {
            // The no-data message follows the given category, not classType_.
            if (JXHTTPTool::replyCode(reply) == 200)
                setLists(coursesOf(reply));
            else
                HUDHelper::showError(noDataMessage(classType));
        },
        [failureMessage](const kit::HttpError&) { HUDHelper::showError(failureMessage); }, this);
}

int KTSchoolBaseController::numberOfItems(kit::CollectionView*, int) { return int(bases_.size()); }

kit::CollectionViewCell* KTSchoolBaseController::cellForItem(kit::CollectionView* view,
                                                             const kit::IndexPath& indexPath)
{
    // Odd items are the left column; even ones, the first included, the right.
    const bool odd = indexPath.item() % 2 == 1;
    // The right cell derives from the left one, so the cast holds for either identifier.
    auto* cell = static_cast<KTSchoolBaseLeftCell*>(
        view->dequeueReusableCell(odd ? QStringLiteral("Cell") : QStringLiteral("CellRight"), indexPath));
    // An index past the list leaves the dequeued cell as it was instead of reading out of range.
    if (indexPath.item() < bases_.size())
        cell->setModel(bases_.at(indexPath.item()));
    return cell;
}

QSizeF KTSchoolBaseController::sizeForItem(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    const double width = kit::Screen::mainSize().width();
    // The first course spans the width; the others fill two columns.
    if (indexPath.item() == 0)
        return QSizeF(width, kItemHeight);
    // On a 375-wide screen item 0 is 375 by 200, and every later item is 187.495 by 200.
    return QSizeF((width - 0.01) / 2, kItemHeight);
}

void KTSchoolBaseController::didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    collectionViewDidSelectItemAtIndexPath(view, indexPath);
}

void KTSchoolBaseController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView*,
                                                                    const kit::IndexPath& indexPath)
{
    const int item = indexPath.item();
    // A tap on a position the list no longer holds is ignored.
    if (item < 0 || item >= bases_.size())
        return;
    // Refused (another presentation under way, or no window): nothing opens.
    auto detail = std::make_unique<KTSchoolDetailController>();
    detail->setNid(bases_.at(item).nid);
    // The detail screen's ownership passes to present.
    present(std::move(detail), true);
}
