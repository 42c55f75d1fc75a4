/*
 * Tests a chat row cell and the model it shows. A model is built from a JSON dictionary and starts
 * with a cellHeight of 0. Handing it to a cell sizes the content label and writes the wrapped
 * text's height plus 10 back into the model as cellHeight. Layout then places the grade badge, the
 * nickname and the content in that order from the left. A table data source checks that the cells
 * are reused as rows scroll past.
 */
#include "live/room/KTChatCell.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"

#include <QJsonObject>
#include <QSet>
#include "platform/ui/lists/TableViewDataSource.h"
#include <gtest/gtest.h>
#include "ResourcesDir.h"

namespace {

class KTChatCellTest : public ::testing::Test {
protected:
    // Points image lookup at the resources directory so that badge images can load. TearDown
    // clears it again so later tests do not inherit it.
    void SetUp() override { kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)}); }
    void TearDown() override { kit::Image::setSearchPaths({}); }
};

TEST_F(KTChatCellTest, ModelTakesOnlyItsThreeKeys)
{
    auto m = KTChatModel::chatWithDict(
        {{"type", "chat"}, {"code", "11"}, {"nickname", "小明"}, {"content", "早"}, {"gradeid", 3}});
    EXPECT_EQ(m->nickname, "小明");
    EXPECT_EQ(m->content, "早");
    // A numeric gradeid of 3 comes back as the string "3". The "type" and "code" keys are not
    // kept.
    EXPECT_EQ(m->gradeid, "3");
    // The height stays 0 until a cell takes the model.
    EXPECT_EQ(m->cellHeight, 0);
}

TEST_F(KTChatCellTest, RowHeightIsTheWrappedLinePlusTen)
{
    const QFont font = kit::Font::bold(15);
    const double w = kit::Screen::mainSize().width();
    struct Case {
        const char* nickname;
        const char* content;
    } cases[] = {
        {"小明", "早"},
        {"小明", "今天的大盘走势怎么样？我觉得下午会有一波反弹，大家怎么看，欢迎讨论一下"},
        {"管理员：", "市场有风险，投资须谨慎；主播观点不代表Veltora立场。"},
    };
    for (const auto& c : cases) {
        auto m = KTChatModel::chatWithDict({{"nickname", c.nickname}, {"content", c.content}, {"gradeid", "2"}});
        KTChatCell cell;
        cell.setFrame(QRectF(0, 0, w, 44));
        cell.setModel(m);
        const double nickW = kit::Label::measure(QString::fromUtf8(c.nickname), font).width();
        // The room left for the content is the width minus the 25-wide badge, minus the nickname's
        // width, minus 80. For example, on a 375-wide screen with a 30-wide nickname, the limit is
        // 375 - 25 - 30 - 80 = 240.
        const double limit = w - 25 - nickW - 80;
        const QSizeF fitted = kit::Label::measure(QString::fromUtf8(c.content), font, limit);
        // The model's height must equal the content's fitted height at that limit, in bold 15,
        // plus 10.
        EXPECT_DOUBLE_EQ(m->cellHeight, fitted.height() + 10) << c.content;
        EXPECT_LE(cell.contentLabel()->frame().width(), limit) << c.content;

        // The frame is reset to the row's computed height so that positions are checked at the
        // height the table would use.
        cell.setFrame(QRectF(0, 0, w, m->cellHeight));
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.graidImageView()->frame(), QRectF(5, 0, 25, 25));
        EXPECT_EQ(cell.nickNameLabel()->frame(), QRectF(35, 0, nickW, 25));
        // The content starts 5 past the nickname's right edge and 4 below the top.
        EXPECT_EQ(cell.contentLabel()->frame().topLeft(), QPointF(35 + nickW + 5, 4));
        EXPECT_EQ(cell.nickNameLabel()->textColor(), QColor(255, 204, 51));
        EXPECT_EQ(cell.contentLabel()->textColor(), QColor(Qt::white));
    }
    // A wrapping line is taller than a one-line row.
    auto shortRow = KTChatModel::chatWithDict({{"nickname", "小明"}, {"content", "早"}});
    auto longRow = KTChatModel::chatWithDict({{"nickname", "小明"}, {"content", QString(60, QChar(0x6DA8))}});
    KTChatCell a, b;
    a.setModel(shortRow);
    b.setModel(longRow);
    // The short row's height minus its 10 of padding is one line, so the 60-character line must
    // span more than two lines.
    EXPECT_GT(longRow->cellHeight, 2 * (shortRow->cellHeight - 10));
}

TEST_F(KTChatCellTest, LongNicknameStillLeavesTheLineRoomToWrap)
{
    const QString nick(40, QChar(0x540D)); // far wider than the screen
    auto m = KTChatModel::chatWithDict({{"nickname", nick}, {"content", "一二三四五六七八九十"}});
    KTChatCell cell;
    cell.setModel(m);
    // With a nickname 1000 wide, the subtraction would go below zero, so the limit is held at
    // kMinContentWidth instead.
    EXPECT_DOUBLE_EQ(KTChatCell::contentWidthLimit(1000), KTChatCell::kMinContentWidth);
    EXPECT_GT(cell.contentLabel()->frame().width(), 0);
    EXPECT_LE(cell.contentLabel()->frame().width(), KTChatCell::kMinContentWidth);
    // Wrapped into several lines rather than one unbounded line.
    const double oneLine = kit::Label::measure("一", kit::Font::bold(15)).height();
    // The height without its 10 of padding must exceed two single-line heights.
    EXPECT_GT(m->cellHeight - 10, 2 * oneLine);
}

TEST_F(KTChatCellTest, BadgeByLevelAndNoneWithoutOne)
{
    struct Case {
        QJsonValue grade;
        bool badge;
    } cases[] = {{"3", true}, {5, true}, {QJsonValue(), false}, {"999", false}, {"../huancong", false}};
    for (const auto& c : cases) {
        QJsonObject dict{{"nickname", "a"}, {"content", "b"}};
        // A null grade leaves the key out of the dictionary entirely.
        if (!c.grade.isNull())
            dict.insert("gradeid", c.grade);
        KTChatCell cell;
        cell.setModel(KTChatModel::chatWithDict(dict));
        // Both string and numeric levels give a badge. The unknown level "999" and the path-like
        // value give none.
        EXPECT_EQ(!cell.graidImageView()->image().isNull(), c.badge) << c.grade.toVariant().toString().toStdString();
    }
}

// A chat list of 40 lines: scrolling to the end hands the cells that left
// the top to the rows that come in, showing their own lines.
class ChatRows : public QObject, public kit::TableViewDataSource {
public:
    QList<KTChatModel::Ptr> rows;
    // Distinct cells handed out, so its size counts cells made, not rows served.
    QSet<KTChatCell*> made;
    int numberOfRows(kit::TableView*, int) override { return int(rows.size()); }
    kit::TableViewCell* cellForRow(kit::TableView* table, const kit::IndexPath& p) override
    {
        // May return a cell that showed another row; setModel replaces what it shows.
        KTChatCell* cell = KTChatCell::cellWithTableView(table);
        made.insert(cell);
        cell->setModel(rows.at(p.row));
        return cell;
    }
};

TEST_F(KTChatCellTest, CellsAreReusedFromTheTable)
{
    kit::TableView table(QRectF(0, 0, 375, 200));
    table.setRowHeight(30);
    ChatRows source;
    for (int i = 0; i < 40; ++i)
        source.rows.append(KTChatModel::chatWithDict(
            QJsonObject{{"nickname", "u"}, {"content", QString("line %1").arg(i)}, {"gradeid", "1"}}));
    table.setDataSource(&source);
    table.reloadData();
    table.layoutIfNeeded();
    // Cells needed for the first 200-high view of 30-high rows.
    const int firstScreen = int(source.made.size());
    ASSERT_GT(firstScreen, 0);
    auto* fresh = qobject_cast<KTChatCell*>(table.cellForRow({0, 0}));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->reuseIdentifier(), "chat");
    EXPECT_EQ(fresh->selectionStyle(), kit::TableViewCell::SelectionStyle::None);
    // The cell's background is fully transparent.
    EXPECT_EQ(fresh->backgroundColor().alpha(), 0);

    // 40 × 30 − 200 = 1000 scrolls until the last row's bottom meets the table's bottom.
    table.setContentOffset(QPointF(0, 40 * 30 - 200));
    table.layoutIfNeeded();
    // No more cells than two screens' worth were ever made, and the last
    // row's cell shows the last line.
    EXPECT_LE(int(source.made.size()), 2 * firstScreen + 2);
    auto* last = qobject_cast<KTChatCell*>(table.cellForRow({0, 39}));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->contentLabel()->text(), "line 39");
    // The reused cell must hold row 39's own model object, not only the same text.
    EXPECT_EQ(last->model(), source.rows.at(39));
}

} // namespace
