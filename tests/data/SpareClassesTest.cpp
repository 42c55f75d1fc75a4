// The test list of the data tab's spare classes.
#include "common/widgets/XHNavigationController.h"
#include "content/data/TableController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/data/DataFixture.h"

using testing_support::waitUntil;

namespace {

class SpareClassesTest : public DataFixture {};

TEST_F(SpareClassesTest, TheTestListAlwaysShowsNineteenRows)
{
    const QString path = QStringLiteral("Api/Posts/getData/accesstoken/%1").arg(token_);
    for (bool refused : {false, true}) {
        if (refused)
            standin_.api().script(path, standin::ScriptedReply::raw(200, "application/json", R"({"code":401,"result":[1,2]})"));
        auto* list = new TableController;
        auto* nav = new XHNavigationController(list);
        show(nav);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        // The rows are there before the request answers, while the loading message still shows.
        EXPECT_EQ(list->tableView()->numberOfRows(0), 19);
        EXPECT_TRUE(hudTexts().contains("正在加载"));
        ASSERT_TRUE(waitUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        // One second on the clock lets the loading message go away.
        kit::Clock::advance(1.0);
        EXPECT_FALSE(hudTexts().contains("正在加载")) << refused;
        EXPECT_EQ(list->tableView()->numberOfRows(0), 19);
        auto* cell = list->tableView()->cellForRow(kit::IndexPath{0, 5});
        ASSERT_NE(cell, nullptr) << refused;
        EXPECT_EQ(cell->textLabel()->text(), "数据");
        // Dropping the window discards this pass's screens, so the second pass starts fresh.
        window_.reset();
    }
    // Each pass sends the request once, so there are two in all.
    EXPECT_EQ(standin_.api().requestCount(path), 2);
}

} // namespace
