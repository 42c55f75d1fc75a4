// The quote screens and their lists against the stand-in's quote service.
#include "common/widgets/XHNavigationController.h"
#include "common/widgets/XTPopView.h"
#include "content/data/KTMarketController.h"
#include "content/data/KTPriceViewController.h"
#include "content/data/zhongjinTableViewCell.h"
#include "content/data/zhongjinTableViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "standin/QuoteApi.h"
#include "standin/SampleQuotes.h"
#include "tests/data/DataFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

using testing_support::waitUntil;

namespace {

// The quote service's path; each quote list sends one request to it when it loads.
constexpr const char* kQuotePath = "wsDB_API2/stock.php";

// Runs JSON quote objects through fromJson and the cell's figures, and checks the text and colour
// each combination of fields gives.
TEST(QuoteFiguresTest, MapsAndWorksOutThePriceChangeAndPercentage)
{
    struct Case {
        const char* json;
        const char* price;
        const char* change;
        const char* percent;
        QColor colour;
    };
    // Red when the price rose, green when it fell or stayed level, white when a figure cannot be
    // worked out.
    const QColor red(255, 0, 0), green(0, 255, 0), white(255, 255, 255);
    // For example, 110 against 100 is a change of 10, and 9.09% is 10 over the new price 110; 95
    // against 100 gives -5 over 95, which is -5.26%. Fractions are cut off, so 110.9 and 100.7
    // count as 110 and 100. 2147483647 minus -2147483648 is 4294967295, which is too large for an
    // int. 9e12 is held at 2147483647.
    const Case cases[] = {
        {R"({"NewPrice":110,"LastClose":100})", "110", "10", "9.09%", red},
        {R"({"NewPrice":"110","LastClose":"100"})", "110", "10", "9.09%", red},        // numeric text
        {R"({"NewPrice":"110.9","LastClose":100.7})", "110", "10", "9.09%", red},      // fractions cut off
        {R"({"NewPrice":0,"LastClose":250})", "0", "-250", "-100.00%", green},
        {R"({"NewPrice":3500,"LastClose":3500})", "3500", "0", "0.00%", green},
        {R"({"NewPrice":95,"LastClose":100})", "95", "-5", "-5.26%", green},
        {R"({"LastClose":100})", "--", "--", "--", white},                            // missing
        {R"({"NewPrice":"--","LastClose":100})", "--", "--", "--", white},            // not a number
        {R"({"NewPrice":null,"LastClose":100})", "--", "--", "--", white},
        {R"({"NewPrice":100,"LastClose":"停牌"})", "100", "--", "--", white},
        {R"({"NewPrice":2147483647,"LastClose":-2147483648})", "2147483647", "4294967295", "200.00%", red},
        {R"({"NewPrice":9e12,"LastClose":1})", "2147483647", "2147483646", "100.00%", red}, // held at the range's end
    };
    for (const Case& c : cases) {
        // Goes through fromJson, so both number and text forms of a value are covered.
        const zhongjinModel q = zhongjinModel::fromJson(QJsonDocument::fromJson(c.json).object());
        const auto f = zhongjinTableViewCell::figures(q);
        EXPECT_EQ(f.price, c.price) << c.json;
        EXPECT_EQ(f.change, c.change) << c.json;
        EXPECT_EQ(f.percent, c.percent) << c.json;
        EXPECT_EQ(f.colour, c.colour) << c.json;
    }
    // The text fields are copied as given; Volume stays text.
    const zhongjinModel named = zhongjinModel::fromJson(QJsonDocument::fromJson(R"({"Symbol":"AU0","Name":"沪金","Volume":"12000"})").object());
    EXPECT_EQ(named.Symbol, "AU0");
    EXPECT_EQ(named.Name, "沪金");
    EXPECT_EQ(named.Volume, "12000");
}

class QuoteTest : public DataFixture {
protected:
    // Shows a bare quote list as the window's root, without a navigation controller.
    zhongjinTableViewController* showList()
    {
        auto* list = new zhongjinTableViewController;
        show(list);
        return list;
    }
};

TEST_F(QuoteTest, TheListShowsTheServicesFigures)
{
    auto* list = showList();
    // The loading HUD is up right after showing, before any reply has come.
    EXPECT_TRUE(hudTexts().contains("正在加载"));
    ASSERT_TRUE(waitUntil([&] { return !list->jokes().isEmpty(); }));
    const auto request = standin_.api().requests(kQuotePath).first();
    // The list asks with exactly this query.
    EXPECT_EQ(request.rawQuery, "market=SF&query=Symbol,Name,NewPrice,LastClose,Volume&r_type=2");
    // The sample quotes depend on when the request was received, so the expected rows are taken
    // for that time.
    const auto expected = standin::SampleQuotes::at(request.receivedAt);
    ASSERT_EQ(list->jokes().size(), expected.size());
    // One second lets the loading HUD go.
    kit::Clock::advance(1.0);
    EXPECT_FALSE(hudTexts().contains("正在加载"));

    auto* cell = qobject_cast<zhongjinTableViewCell*>(list->tableView()->cellForRow(kit::IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->label1()->text(), expected[0].name);
    EXPECT_EQ(cell->label5()->text(), QString::number(expected[0].volume));
    EXPECT_EQ(cell->backgroundColor(), QColor(0, 0, 0));
    // label2 starts a quarter of the 375 width plus 20 in, at 113.75.
    EXPECT_EQ(cell->label2()->frame(), QRectF(375 / 4.0 + 20, 5, 80, 30));
}

TEST_F(QuoteTest, OddRepliesShowAsSuch)
{
    // A row with missing and non-numeric values, and a failed request.
    standin::ScriptedReply odd = standin::ScriptedReply::raw(
        200, "application/json", R"([{"Symbol":"X","Name":"停牌品种","NewPrice":"--","LastClose":"3500","Volume":""}])");
    standin_.api().script(kQuotePath, odd);
    auto* list = showList();
    ASSERT_TRUE(waitUntil([&] { return list->jokes().size() == 1; }));
    auto* cell = qobject_cast<zhongjinTableViewCell*>(list->tableView()->cellForRow(kit::IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->label2()->text(), "--");
    EXPECT_EQ(cell->label4()->text(), "--");
    // Each list is closed before the next is shown, so only one list and its HUD are on screen.
    window_.reset();

    // A server error and an HTML body both count as failures.
    for (const auto& reply : {standin::ScriptedReply::raw(500, "text/html", "down"),
                              standin::ScriptedReply::raw(200, "text/html", "<html></html>")}) {
        standin_.api().script(kQuotePath, reply);
        auto* failing = showList();
        ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("加载失败"); }));
        EXPECT_TRUE(failing->jokes().isEmpty());
        window_.reset();
    }

    // A reply that is not a list: no rows.
    standin_.api().script(kQuotePath, standin::ScriptedReply::raw(200, "application/json", R"({"error":"busy"})"));
    auto* empty = showList();
    // The fourth request overall, after the odd row and the two failures.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(kQuotePath) == 4; }));
    settle();
    EXPECT_EQ(empty->tableView()->numberOfRows(0), 0);
    // A JSON object where a list is expected is not treated as a failure: no HUD, just no rows.
    EXPECT_FALSE(hudTexts().contains("加载失败"));
}

TEST_F(QuoteTest, TheQuotesCentreHasAPagePerExchangeAndAKindMenu)
{
    auto* market = new KTMarketController;
    show(new XHNavigationController(market));
    EXPECT_EQ(market->title(), "行情中心");
    // Four exchange buttons share the 375 width equally, 93.75 each.
    const auto buttons = market->pageButtons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0]->currentTitle(), "上期所");
    EXPECT_EQ(buttons[3]->currentTitle(), "中金所");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buttons[i]->frame(), QRectF(i * 375 / 4.0, 0, 375 / 4.0, 40)) << i;
    EXPECT_EQ(market->selectedButton(), buttons[0]);
    // The selected button is disabled, so tapping it again does nothing.
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_DOUBLE_EQ(market->indicatorView()->frame().center().x(), buttons[0]->frame().center().x());
    EXPECT_DOUBLE_EQ(market->titlesView()->frame().y(), 64);
    EXPECT_DOUBLE_EQ(market->titlesView1()->frame().y(), 100);
    // Every page asks for the quotes while the screen is built.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(kQuotePath) == 4; }));
    // Their replies are in and the loading HUDs gone, as for a user who
    // waits for the pages before choosing one.
    settle();
    kit::Clock::advance(1.0);

    // Choosing a page scrolls to it and places it there.
    kit::Touch::tap(buttons[2]);
    kit::Clock::advance(1.0);
    EXPECT_EQ(market->selectedButton(), buttons[2]);
    EXPECT_TRUE(buttons[0]->isEnabled());
    // Page 2, with each page a screen wide, so the offset is 2 × 375 = 750.
    EXPECT_DOUBLE_EQ(market->contentView()->contentOffset().x(), 2 * 375);
    kit::View* page = market->childViewControllers().at(2)->view();
    // The chosen page's view is placed in the scroll view's content at its own offset.
    EXPECT_EQ(page->superview(), market->contentView()->contentView());
    EXPECT_DOUBLE_EQ(page->frame().x(), 2 * 375);
    EXPECT_DOUBLE_EQ(market->indicatorView()->frame().center().x(), buttons[2]->frame().center().x());
    // The chosen page's list has received its rows.
    ASSERT_TRUE(waitUntil([&] { return !qobject_cast<zhongjinTableViewController*>(market->childViewControllers().at(2))->jokes().isEmpty(); }));
    kit::Clock::advance(1.0);
    saveShot("data-quotes.png");

    // The kind menu opens under the button.
    kit::Touch::tap(market->customBtn());
    kit::Clock::advance(0.5);
    XTPopView* menu = market->popView();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->dataArray(), QStringList({"期货", "现货", "股票"}));
    // The market controller is the menu's delegate for its choices.
    EXPECT_EQ(menu->delegate(), market);
    EXPECT_DOUBLE_EQ(menu->backGoundView()->frame().width(), 130);
}

TEST_F(QuoteTest, ThePriceScreenHasThreePages)
{
    auto* prices = new KTPriceViewController;
    show(new XHNavigationController(prices));
    const auto buttons = prices->pageButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->currentTitle(), "贵金属");
    // Three buttons of 125 each fill the 375 width.
    EXPECT_DOUBLE_EQ(buttons[1]->frame().width(), 125);
    EXPECT_DOUBLE_EQ(prices->titlesView()->frame().y(), 0);
    EXPECT_DOUBLE_EQ(prices->titlesView1()->frame().y(), 40);
    EXPECT_EQ(prices->mingCheng()->backgroundColor(), kit::Color::gray());
    // Tapping the chosen page again does nothing.
    kit::Touch::tap(buttons[0]);
    kit::Clock::advance(1.0);
    // The offset stays at 0 because the first page was already chosen.
    EXPECT_DOUBLE_EQ(prices->contentView()->contentOffset().x(), 0);
    // Each of the three pages asks for its quotes once.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(kQuotePath) == 3; }));
}

} // namespace
