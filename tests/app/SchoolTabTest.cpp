#include "content/school/KTBaseTeachController.h"
#include "content/school/KTDataController.h"
#include "content/school/KTSchoolController.h"
#include "content/school/KTSchoolTopSliderView.h"
#include "content/school/KTTeachController.h"
#include "content/school/KTWonderfulController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/SchoolFixture.h"

using testing_support::waitUntil;

namespace {

class SchoolTabTest : public SchoolFixture {
protected:
    // The tab on screen, once its category reply has been handled (and,
    // when a list comes up, that list's first refresh has started).
    KTSchoolController* openTab(bool withList = true)
    {
        // The list's first page comes a moment later, as over a network, not
        // before the list's header has started.
        if (withList)
            standin_.api().script(PagePath, standin::ScriptedReply::delayed(0.2), 2);
        // The tab asks for its categories as soon as it is shown.
        auto* tab = show(new KTSchoolController);
        EXPECT_TRUE(waitUntil([&] { return standin_.api().requestCount(CategoryPath) >= 1; }, 15));
        // The list's header starts its first refresh on the kit clock as soon
        // as the list is shown: the clock runs what is due while waiting.
        if (withList) {
            // Each poll advances the kit clock by a millisecond, so timers the shown list starts
            // on it can fire while the test waits.
            EXPECT_TRUE(waitUntil([&] {
                const bool shown = tab->shownChild() != nullptr;
                kit::Clock::advance(0.001);
                return shown;
            }, 15));
        }
        // The category and page replies already under way are handled before the tab is returned.
        settle();
        kit::Clock::advance(0.05);
        return tab;
    }
    // Taps a category button as a user would, scrolling the bar to it first.
    static void tapCategory(KTSchoolController* tab, int index)
    {
        const double quarter = kit::Screen::mainSize().width() / 4;
        // Buttons up to index 3 already fit on screen; past that the bar scrolls by whole
        // quarters, so index 5 scrolls by two quarters and ends as the last visible button.
        tab->sliderView()->scrollView()->setContentOffset(QPointF(std::max(0.0, (index - 3) * quarter), 0));
        kit::Touch::tap(tab->sliderView()->saves().at(index));
        kit::Clock::advance(0.05);
    }
    static QJsonArray categories(int count)
    {
        QJsonArray out;
        for (int i = 0; i < count; ++i)
            out.append(QJsonObject{{"catid", QString::number(20 + i)}, {"catname", QString("类%1").arg(i)}, {"url", ""}});
        return out;
    }
    QStringList catidsAsked()
    {
        QStringList out;
        // One entry per page request, in order, so a list's repeated refreshes appear more than
        // once.
        for (const auto& r : standin_.api().requests(PagePath))
            out << r.param("catid");
        return out;
    }
};

TEST_F(SchoolTabTest, BarShowsTheRepliedCategoriesAndTheFirstListByPosition)
{
    const double quarter = kit::Screen::mainSize().width() / 4;
    for (int count : {0, 1, 4, 6}) {
        SCOPED_TRACE(count);
        standin_.api().clearLog();
        standin_.api().script(CategoryPath, reply(200, categories(count)));
        // With no categories no list comes up, so openTab must not wait for one.
        KTSchoolController* tab = openTab(count > 0);
        KTSchoolTopSliderView* bar = tab->sliderView();
        EXPECT_EQ(bar->frame(), QRectF(0, 0, quarter * 4, 44));
        const auto buttons = bar->saves();
        ASSERT_EQ(buttons.size(), count);
        // The scroll content is as wide as all the buttons: six categories give one and a half
        // screen widths.
        EXPECT_DOUBLE_EQ(bar->scrollView()->contentSize().width(), count * quarter);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(buttons[i]->frame(), QRectF(i * quarter, 0, quarter, 44));
            EXPECT_EQ(buttons[i]->title(), QString("类%1").arg(i));
            // The bar and the tab hold the very same category objects.
            EXPECT_EQ(buttons[i]->model(), tab->loadItems().value(i));
        }
        if (count == 0) {
            EXPECT_EQ(bar->selectBtn(), nullptr);
            EXPECT_EQ(tab->shownChild(), nullptr);
            EXPECT_EQ(tab->contentVc(), nullptr);
            EXPECT_EQ(standin_.api().requestCount(PagePath), 0);
            continue;
        }
        // The first category is selected and shows the list of category 6.
        EXPECT_EQ(bar->selectBtn(), buttons[0]);
        EXPECT_TRUE(buttons[0]->isSelected());
        EXPECT_FALSE(buttons[0]->indicatorView()->isViewHidden());
        EXPECT_TRUE(buttons.size() < 2 || buttons[1]->indicatorView()->isViewHidden());
        ASSERT_NE(qobject_cast<KTWonderfulController*>(tab->shownChild()), nullptr);
        // The content sits under the 44-point bar and is 152 points shorter than the screen.
        EXPECT_EQ(tab->contentVc()->frame(), QRectF(0, 44, quarter * 4, kit::Screen::mainSize().height() - 152));
        EXPECT_EQ(tab->contentVc()->subviews(), QList<kit::View*>{tab->shownChild()->view()});
        // The shown list sends two page requests.
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) >= 2; }, 15));
        // The first position asks for catid "6" although the replied catid is "20".
        EXPECT_EQ(catidsAsked().first(), "6");
    }
}

TEST_F(SchoolTabTest, CategoriesByPositionAndNoListPastTheFourth)
{
    standin_.api().script(CategoryPath, reply(200, categories(6)));
    KTSchoolController* tab = openTab();
    const auto buttons = tab->sliderView()->saves();
    ASSERT_EQ(buttons.size(), 6);
    struct Case {
        int button;
        const char* list; // nullptr: the category has no list
    } cases[] = {{1, "KTDataController"}, {4, nullptr}, {2, "KTTeachController"}, {5, nullptr},
                 {3, "KTBaseTeachController"}, {0, "KTWonderfulController"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tapCategory(tab, c.button);
        EXPECT_EQ(tab->sliderView()->selectBtn(), buttons[c.button]);
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->isSelected(), i == c.button);
        if (!c.list) {
            EXPECT_EQ(tab->shownChild(), nullptr);
            // A position without a list leaves the content area empty instead of keeping the
            // previous list.
            EXPECT_TRUE(tab->contentVc()->subviews().isEmpty());
        } else {
            ASSERT_NE(tab->shownChild(), nullptr);
            EXPECT_STREQ(tab->shownChild()->metaObject()->className(), c.list);
            EXPECT_EQ(tab->contentVc()->subviews(), QList<kit::View*>{tab->shownChild()->view()});
        }
    }
    // Four lists with two page requests each make eight.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) >= 8; }, 15));
    settle();
    // Each list asked for its own category when first shown.
    QStringList asked = catidsAsked();
    asked.removeDuplicates();
    // Duplicates come from each list's repeated requests; what remains is one catid per list, by
    // position.
    EXPECT_EQ(asked, QStringList({"6", "7", "8", "9"}));
}

TEST_F(SchoolTabTest, ShownListKeepsItsCoursesAndTappingItAgainDoesNotReload)
{
    KTSchoolController* tab = openTab(); // the stand-in's own categories
    auto* first = qobject_cast<KTWonderfulController*>(tab->shownChild());
    ASSERT_NE(first, nullptr);
    // Load-more waits until the header refresh is over.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) == 2 && !first->isHeaderRefreshing(); }, 15));
    first->loadMoreJokes();
    // Ten courses after loading more.
    ASSERT_TRUE(waitUntil([&] { return first->bases().size() == 10; }, 15));
    const auto buttons = tab->sliderView()->saves();

    // Tapping the selected button neither replaces nor reloads its list.
    tapCategory(tab, 0); // the selected one
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_EQ(tab->shownChild(), first);
    EXPECT_EQ(tab->contentVc()->subviews(), QList<kit::View*>{first->view()});
    tapCategory(tab, 1);
    // From two to five: the load-more request, then the second list's two.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) == 5; }, 15));
    tapCategory(tab, 0);
    settle();
    // No new request when going back, so the first list is reused, not rebuilt.
    EXPECT_EQ(standin_.api().requestCount(PagePath), 5);
    EXPECT_EQ(tab->shownChild(), first);
    EXPECT_EQ(first->bases().size(), 10);
    // The list's page index is still the one it reached by loading more.
    EXPECT_EQ(first->wonderIndex(), 2);
}

TEST_F(SchoolTabTest, RefusedOrFailedCategoriesLeaveAnEmptyTabWithoutMessage)
{
    struct Case {
        const char* name;
        standin::ScriptedReply script;
    } cases[] = {{"refused", reply(300, "no")}, {"dropped", standin::ScriptedReply::dropped()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.api().clearLog();
        // The reply is scripted three times, so any repeats of the category request get the same
        // failure.
        standin_.api().script(CategoryPath, c.script, 3);
        KTSchoolController* tab = openTab(false);
        settle();
        kit::Clock::advance(1.0);
        EXPECT_TRUE(tab->sliderView()->saves().isEmpty());
        EXPECT_EQ(tab->shownChild(), nullptr);
        // Neither failure shows a message to the user.
        EXPECT_TRUE(hudTexts().isEmpty());
        // Scripts are cleared so the next case's reply is not queued behind this one.
        standin_.api().clearScripts();
    }
}

TEST_F(SchoolTabTest, TokenGoesWithTheRequestsOnlyWhenAnAccountIsStored)
{
    openTab();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) >= 1; }, 15));
    EXPECT_EQ(standin_.api().requests(CategoryPath).first().query.value("accesstoken"), token_);
    EXPECT_EQ(standin_.api().requests(PagePath).first().query.value("accesstoken"), token_);

    KTAccountTool::removeAccount();
    standin_.api().clearLog();
    openTab();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(PagePath) >= 1; }, 15));
    // With no stored account, the parameter is left out instead of being sent empty.
    EXPECT_FALSE(standin_.api().requests(CategoryPath).first().query.contains("accesstoken"));
    EXPECT_FALSE(standin_.api().requests(PagePath).first().query.contains("accesstoken"));
}

TEST_F(SchoolTabTest, PageViewsOfTheTabAndOfTheListOnShow)
{
    kit::Analytics::reset();
    KTSchoolController* tab = openTab();
    tapCategory(tab, 1);
    QStringList seen;
    for (const auto& e : kit::Analytics::events())
        seen << QString(e.kind == kit::Analytics::Event::PageBegin ? "+" : "-") + e.page;
    // Leaving the first list ends its page and the base page; showing the second starts the base
    // page again, then the second list.
    EXPECT_EQ(seen, QStringList({"+KTSchoolController", "+KTSchoolBaseController", "+KTWonderfulController",
                                 "-KTSchoolBaseController", "-KTWonderfulController", "+KTSchoolBaseController",
                                 "+KTDataController"}));
}

} // namespace
