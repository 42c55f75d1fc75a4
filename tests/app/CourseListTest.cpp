/*
 * Tests the four course lists, which share KTSchoolBaseController and differ in their category id
 * and their no-data message. Pages are asked for on PagePath with catid and pageIndex.
 * loadNewJokes starts again at page 1 and replaces the courses, while loadMoreJokes asks for the
 * next page and appends it. wonderIndex follows the last page asked for. The tests cover the order
 * of pages, the messages for refusals and failures, the empty pages, the two-column cell layout,
 * and the detail presented by a tap.
 */
#include "content/school/KTBaseTeachController.h"
#include "content/school/KTDataController.h"
#include "content/school/KTSchoolBaseLeftCell.h"
#include "content/school/KTSchoolBaseRightCell.h"
#include "content/school/KTSchoolDetailController.h"
#include "content/school/KTTeachController.h"
#include "content/school/KTWonderfulController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/SchoolFixture.h"
#include "tests/support/Settled.h"

using testing_support::waitUntil;

namespace {

class CourseListTest : public SchoolFixture {
protected:
    // A list on screen, its two first-page requests answered.
    template <class List = KTWonderfulController>
    List* openList()
    {
        // Two first-page requests go out on opening, so the helper waits until both are logged and
        // the header refresh has ended.
        auto* list = show(new List);
        EXPECT_TRUE(waitUntil([&] {
            return standin_.api().requestCount(PagePath) >= 2 && !list->isHeaderRefreshing();
        }));
        settle();
        return list;
    }
    // The pageIndex of every logged page request, oldest first.
    QStringList pagesAsked()
    {
        QStringList out;
        for (const auto& r : standin_.api().requests(PagePath))
            out << r.param("pageIndex");
        return out;
    }
    static QStringList titles(const QList<KTSchoolBaseModel>& courses)
    {
        QStringList out;
        for (const auto& c : courses)
            out << c.title;
        return out;
    }
    QStringList sampleTitles(const QString& catid, int from, int count)
    {
        QStringList out;
        const auto all = standin_.courses().courses(catid);
        for (int i = from; i < from + count && i < all.size(); ++i)
            out << all[i].title;
        return out;
    }
};

TEST_F(CourseListTest, FirstPageTwiceThenPagesAppendAndARefreshStartsAgain)
{
    KTWonderfulController* list = openList();
    // Set-up and the header's first refresh both ask for page "1" of category 6.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1"}));
    for (const auto& r : standin_.api().requests(PagePath)) {
        EXPECT_EQ(r.param("catid"), "6");
        EXPECT_EQ(r.param("accesstoken"), token_);
    }
    // A page holds five courses.
    EXPECT_EQ(titles(list->bases()), sampleTitles("6", 0, 5));
    EXPECT_EQ(list->wonderIndex(), 1);

    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 10 && !list->isFooterRefreshing(); }, 15));
    list->loadMoreJokes();
    // Page 3 adds only two, so 5 + 5 + 2 = 12 courses, and wonderIndex is 3.
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 12 && !list->isFooterRefreshing(); }, 15));
    EXPECT_EQ(titles(list->bases()), sampleTitles("6", 0, 12));
    EXPECT_EQ(list->wonderIndex(), 3);
    EXPECT_EQ(list->collectionView()->numberOfItems(0), 12);

    // A refresh replaces the twelve courses with page 1's five and resets the index to 1.
    list->loadNewJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 5 && !list->isHeaderRefreshing(); }, 15));
    EXPECT_EQ(list->wonderIndex(), 1);
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) == 6; }, 15));
    // The two first-page requests, pages 2 and 3, then the refresh's page 1 and the following page
    // 2.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1", "2", "3", "1", "2"}));
}

TEST_F(CourseListTest, EachListAsksForItsOwnCategory)
{
    struct Case {
        std::function<KTSchoolBaseController*()> open;
        const char* catid;
    } cases[] = {{[this] { return openList<KTWonderfulController>(); }, "6"},
                 {[this] { return openList<KTDataController>(); }, "7"},
                 {[this] { return openList<KTTeachController>(); }, "8"},
                 {[this] { return openList<KTBaseTeachController>(); }, "9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catid);
        // Clears the log so that the last page request is this list's.
        standin_.api().clearLog();
        KTSchoolBaseController* list = c.open();
        EXPECT_EQ(list->classType(), c.catid);
        EXPECT_EQ(standin_.api().requests(PagePath).last().param("catid"), c.catid);
        EXPECT_EQ(titles(list->bases()), sampleTitles(c.catid, 0, 5));
    }
}

TEST_F(CourseListTest, RefusalsAndFailuresShowTheirMessageEndTheControlAndKeepTheCourses)
{
    struct Case {
        const char* name;
        bool more;
        standin::ScriptedReply script;
        const char* message;
    } cases[] = {
        {"refused refresh", false, reply(300), "暂无精彩视频"},
        {"failed refresh", false, standin::ScriptedReply::raw(500, "text/html", "<html>"), "载入失败"},
        {"refused page", true, reply(300), "暂无精彩视频"},
        {"failed page", true, standin::ScriptedReply::raw(500, "text/html", "<html>"), "载入失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.api().clearLog();
        KTWonderfulController* list = openList();
        list->loadMoreJokes(); // page 2 is in
        ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 10 && !list->isFooterRefreshing(); }, 15));
        kit::Clock::advance(1.5); // earlier messages are gone
        const QStringList before = titles(list->bases());

        // The script answers the next page request only.
        standin_.api().script(PagePath, c.script);
        if (c.more)
            list->loadMoreFooter()->beginRefreshing(); // the user reached the end: page 3
        else
            list->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 15));
        // A refusal shows the category's no-data message, and a server error shows the
        // load-failure message.
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        EXPECT_FALSE(list->isHeaderRefreshing());
        EXPECT_FALSE(list->isFooterRefreshing());
        // The courses already shown are kept.
        EXPECT_EQ(titles(list->bases()), before);
        // A page that did not come is asked for again by the next load-more.
        list->loadMoreJokes();
        // Five requests: the two first-page ones, page 2, the one that failed, and this load-more.
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) == 5; }, 15));
        // After a failed refresh, the next load-more asks for page 2, so the refresh has reset the
        // index even though its reply was not used. After a failed page 3, page 3 is asked for
        // again.
        EXPECT_EQ(pagesAsked().last(), c.more ? "3" : "2");
    }
}

TEST_F(CourseListTest, NoDataMessagesByCategory)
{
    struct Case {
        std::function<KTSchoolBaseController*()> make;
        const char* message;
    } cases[] = {{[] { return new KTWonderfulController; }, "暂无精彩视频"},
                 {[] { return new KTDataController; }, "暂无数据"},
                 {[] { return new KTTeachController; }, "暂无实战教学"},
                 {[] { return new KTBaseTeachController; }, "暂无基础教学"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Refuses the next two page requests, the two first-page requests this list sends.
        standin_.api().script(PagePath, reply(300), 2);
        // The log is not cleared between cases, so the count is taken relative to this point.
        const int before = standin_.api().requestCount(PagePath);
        KTSchoolBaseController* list = show(c.make());
        // Both first requests are refused; the second identical message
        // coalesces with the first while it is up (HUDHelper).
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) >= before + 2 && !hudTexts().isEmpty(); }, 15));
        ASSERT_TRUE(testing_support::settled());
        EXPECT_EQ(hudTexts(), QStringList({c.message}));
        EXPECT_TRUE(list->bases().isEmpty());
        // Lets the message expire before the next list opens.
        kit::Clock::advance(1.0);
    }
}

TEST_F(CourseListTest, EmptyPageEmptiesOnRefreshAndAddsNothingOnLoadMore)
{
    KTWonderfulController* list = openList();
    // An empty page on load-more adds nothing, so the five courses stay.
    standin_.api().script(PagePath, reply(200, QJsonArray()));
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) == 3 && !list->isFooterRefreshing(); }, 15));
    EXPECT_EQ(list->bases().size(), 5);
    standin_.api().script(PagePath, reply(200, QJsonArray()));
    // An empty page on refresh empties both the list and the grid.
    list->loadNewJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().isEmpty(); }, 15));
    EXPECT_EQ(list->collectionView()->numberOfItems(0), 0);
}

TEST_F(CourseListTest, FirstCourseSpansTheWidthAndTheRestFillTwoColumns)
{
    KTWonderfulController* list = openList();
    list->collectionView()->layoutIfNeeded();
    const double w = kit::Screen::mainSize().width();
    // The grid fills the screen width and the screen height less 153.
    EXPECT_EQ(list->collectionView()->frame(), QRectF(0, 0, w, kit::Screen::mainSize().height() - 153));
    struct Case {
        int item;
        bool rightCell;
        QSizeF size;
        double pictureX;
    } cases[] = {{0, true, {w, 200}, 5},
                 {1, false, {(w - 0.01) / 2, 200}, 2.5},
                 {2, true, {(w - 0.01) / 2, 200}, 5},
                 {3, false, {(w - 0.01) / 2, 200}, 2.5},
                 {4, true, {(w - 0.01) / 2, 200}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto index = kit::IndexPath::forItem(c.item, 0);
        EXPECT_EQ(list->sizeForItem(list->collectionView(), index), c.size);
        // Casting to the left cell succeeds for both kinds, since the right cell also passes this
        // cast.
        auto* cell = qobject_cast<KTSchoolBaseLeftCell*>(list->cellForItem(list->collectionView(), index));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(qobject_cast<KTSchoolBaseRightCell*>(cell) != nullptr, c.rightCell);
        EXPECT_EQ(cell->reuseIdentifier(), c.rightCell ? "CellRight" : "Cell");
        // Gives the cell its item's size by hand, then lays it out, so that the subview frames can
        // be checked against that size.
        cell->setFrame(QRectF(QPointF(0, 0), c.size));
        cell->layoutIfNeeded();
        // The picture is 7.5 narrower than the cell and 155 high. The title and the description
        // sit under it at 155 and 180, 10 in from the picture.
        EXPECT_EQ(cell->iconImageView()->frame(), QRectF(c.pictureX, 0, c.size.width() - 7.5, 155));
        // Filled in the picture's own proportions, not stretched to the frame.
        EXPECT_EQ(cell->iconImageView()->contentMode(), kit::ImageView::ContentMode::AspectFill);
        EXPECT_TRUE(cell->iconImageView()->clipsToBounds());
        EXPECT_EQ(cell->titleLabel()->frame(), QRectF(c.pictureX + 10, 155, c.size.width() - 17.5, 25));
        EXPECT_EQ(cell->descLabel()->frame(), QRectF(c.pictureX + 10, 180, c.size.width() - 17.5, 20));
        EXPECT_EQ(cell->titleLabel()->text(), list->bases()[c.item].title);
        EXPECT_EQ(cell->descLabel()->text(), list->bases()[c.item].descriptionTitle);
    }
}

TEST_F(CourseListTest, CourseWithoutPictureShowsThePlaceholder)
{
    // No picture URL is set, so the cell falls back to the bundled "temp" image.
    KTSchoolBaseModel course;
    course.nid = "1";
    course.title = "<b>无图</b>";
    KTSchoolBaseLeftCell cell;
    cell.setModel(course);
    settle();
    EXPECT_EQ(cell.iconImageView()->image().image(), kit::Image::named("temp").image());
    // The title text is stored as given, markup included.
    EXPECT_EQ(cell.titleLabel()->text(), "<b>无图</b>");
}

TEST_F(CourseListTest, TapOnACoursePresentsItsDetail)
{
    KTWonderfulController* list = openList();
    list->collectionView()->layoutIfNeeded();
    // Item 2: the second row's right column.
    const double w = kit::Screen::mainSize().width();
    // Three quarters across is the right column. 305 down is past the full-width first item, which
    // is 200 high, and inside the second row.
    kit::Touch::tap(list->collectionView(), QPointF(w * 0.75, 205 + 100));
    kit::Clock::advance(1.0);
    auto* detail = qobject_cast<KTSchoolDetailController*>(list->presentedViewController());
    ASSERT_NE(detail, nullptr);
    // The presented detail gets the tapped course's nid and asks the server for that course.
    EXPECT_EQ(detail->nid(), list->bases()[2].nid);
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(DetailPath) == 1; }, 15));
    EXPECT_EQ(standin_.api().requests(DetailPath).first().param("nid"), list->bases()[2].nid);
}

} // namespace
