// The chat input kit (input bar, emoji board), rich chat text with its cell,
// and the gift keyboard panel.
#include "live/gifts/AnimOperationManager.h"
#include "live/room/ChatCell.h"
#include "live/gifts/KBWeixinView.h"
#include "live/room/KeyBoardView.h"
#include "live/gifts/PresentView.h"
#include "common/net/AppConfig.h"
#include "common/helpers/AttachedValues.h"
#include "platform/core/time/Clock.h"
#include "platform/core/threads/OperationQueue.h"
#include "platform/net/HttpTask.h"
#include "platform/ui/controls/AnimatedImageView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "standin/ApiServer.h"
#include "tests/support/TestSupport.h"
#include "ResourcesDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class ChatInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chat's web picture comes from here (nothing is served until a
        // test routes it).
        ASSERT_TRUE(web.listen());
        qputenv("VELTORA_CHAT_FACEFALLBACKURL", web.url(kFacePath).toUtf8());
        AppConfig::reload();
        kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});
        window = std::make_unique<kit::Window>();
        root = new kit::View(QRectF(0, 0, 375, 667));
        root->setBackgroundColor(QColor(40, 60, 90));
        window->addSubview(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        kit::TextField::endEditing(window.get());
        kit::Clock::advance(1.0);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::Image::setSearchPaths({});
        qunsetenv("VELTORA_CHAT_FACEFALLBACKURL");
        AppConfig::reload();
    }
    void shot(kit::View* view, const QString& name)
    {
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        view->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/" + name + ".png", "PNG");
    }

    // The chat's web picture: a one-pixel GIF, unlike the shipped 30 x 30 one.
    QByteArray serveFacePicture()
    {
        const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                             ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                             35);
        web.route(kFacePath, [gif](const standin::HttpRequest&) { return standin::HttpReply::text(gif, 200, "image/gif"); });
        return gif;
    }

    static constexpr const char* kFacePath = "cssimg/face/0.gif";
    testing_support::VirtualClock clock;
    standin::ApiServer web;
    std::unique_ptr<kit::Window> window;
    kit::View* root = nullptr;
};

// A QObject delegate of the input bar.
class BarListener : public QObject, public KeyBoardViewDelegate {
public:
    void getTheMessage(const QString& text) override { sent << text; }
    void theKeyBoardWillShowWithKeyBoardHeight(double height) override { heights << height; }
    void theKeyBoardDidHiden() override { ++hidden; }
    QStringList sent;
    QList<double> heights;
    int hidden = 0;
};

// A QObject delegate for the board's delete reports.
class BoardListener : public QObject, public FaceBoardDelegate {
public:
    void textViewDidChange(kit::TextView* t) override { seen << t->text(); }
    QStringList seen;
};

TEST(FaceBoardDelete, TakesTheLastCodeOrTheLastWholeCharacter)
{
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const struct {
        QString in, out;
    } cases[] = {
        {"ab[微笑]", "ab"},
        {"ab[微笑]cd", "ab"},
        {"abc", "ab"},
        {"[x", ""},
        {"", ""},
        {QString::fromUtf8("好\xF0\x9F\x98\x80"), "好"},                   // an emoji: a surrogate pair
        {QString::fromUtf8("a\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"), "a"},    // a flag: two regional indicators
        {QString::fromUtf8("ae\xCC\x81"), "a"},                             // e with a combining acute
        {"x" + family, "x"},                                                // joined emoji
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaceBoard::deletingLast(c.in), c.out) << c.in.toStdString();
}

TEST_F(ChatInputTest, EmojiBoardPagesTabsAndDelete)
{
    FaceBoard board(QRectF(0, 0, 375, 250));
    root->addSubview(&board);
    ASSERT_EQ(board.faceMap1().size(), 54);
    ASSERT_EQ(board.pbFaceMap().size(), 54);
    ASSERT_EQ(board.xFaceMap().size(), 43);

    // First page set: 54 pictures over two pages of 7 x 4.
    EXPECT_EQ(board.scroll()->tag(), 10000);
    EXPECT_EQ(board.scroll()->contentSize(), QSizeF(750, 190));
    QList<kit::Button*> buttons = board.pictureButtons();
    ASSERT_EQ(buttons.size(), 54);
    const double f = 375.0 / 320;
    EXPECT_NEAR(buttons[1]->frame().x() - buttons[0]->frame().x(), 44 * f, 1e-9);
    EXPECT_NEAR(buttons[0]->frame().width(), 30 * f, 1e-9);
    EXPECT_NEAR(buttons[28]->frame().x(), buttons[0]->frame().x() + 375, 1e-9); // page two
    EXPECT_EQ(buttons[7]->frame().y() - buttons[0]->frame().y(), 44);
    EXPECT_EQ(buttons[0]->tag(), 11001);
    EXPECT_EQ(AttachedValues::btnBGImageName(buttons[0]), board.faceMap1()[0].second);
    EXPECT_FALSE(buttons[0]->image().isNull());

    // Tabs: strips (one page), then the others (two pages, page 0).
    kit::Touch::tap(board.menuArray()[1]);
    EXPECT_TRUE(board.menuArray()[1]->isSelected());
    EXPECT_FALSE(board.menuArray()[0]->isSelected());
    EXPECT_EQ(board.facePageControl()->numberOfPages(), 1);
    EXPECT_EQ(board.facePageControl()->dots(), QList<bool>{true});
    ASSERT_EQ(board.pictureButtons().size(), 7);
    EXPECT_EQ(board.pictureButtons()[4]->frame(), QRectF(10, 100, 167.5, 20));
    board.facePageControl()->setCurrentPage(0);
    for (const auto& [tab, base, count] : {std::tuple{2, 10001, 43}, std::tuple{3, 10002, 54}, std::tuple{0, 10000, 43}}) {
        kit::Touch::tap(board.menuArray()[tab]);
        EXPECT_EQ(board.scroll()->tag(), base);
        EXPECT_EQ(board.pictureButtons().size(), count);
        EXPECT_EQ(board.facePageControl()->numberOfPages(), 2);
        EXPECT_EQ(board.facePageControl()->currentPage(), 0);
    }

    // The page control moves the pictures; the pictures move the page control.
    // Its dots are the two pictures, the current one for the page shown.
    EXPECT_FALSE(board.facePageControl()->activeImage().isNull());
    EXPECT_FALSE(board.facePageControl()->inactiveImage().isNull());
    EXPECT_EQ(board.facePageControl()->dots(), (QList<bool>{true, false}));
    board.facePageControl()->setCurrentPage(1);
    EXPECT_EQ(board.facePageControl()->dots(), (QList<bool>{false, true}));
    board.pageChange();
    kit::Clock::advance(1.0);
    EXPECT_EQ(board.scroll()->contentOffset().x(), 375);
    board.scroll()->setContentOffset(QPointF(0, 0));
    board.scrollViewDidEndDecelerating(board.scroll());
    EXPECT_EQ(board.facePageControl()->currentPage(), 0);

    // Emoticons append at the end; delete takes a whole code back off.
    kit::TextView field(QRectF(0, 0, 200, 30));
    BoardListener listener;
    board.setInputTextView(&field);
    board.setDelegate(&listener);
    field.setText("看");
    kit::Touch::tap(board.pictureButtons()[0]);
    EXPECT_EQ(field.text(), "看" + board.faceMap1()[0].second);
    board.backFace();
    EXPECT_EQ(field.text(), "看");
    EXPECT_EQ(listener.seen, QStringList{"看"});
    field.setText(QString());
    board.backFace();
    EXPECT_EQ(listener.seen.size(), 1); // an empty text: nothing happens
}

TEST_F(ChatInputTest, InputBarSwapsKeyboardAndBoardAndSendsOnceEveryFiveSeconds)
{
    auto* bar = new KeyBoardView(root, root);
    BarListener listener;
    bar->setDelegate(&listener);
    // From rest, once the window has settled: the platform activates it (and
    // may give the text the focus then).
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->isActiveWindow(); }));
    ASSERT_TRUE(testing_support::mainQueueFence());
    bar->keyboardResignFirstResponder();
    kit::Clock::advance(0.5);
    listener.hidden = 0;
    listener.heights.clear();
    EXPECT_EQ(bar->toolBar()->frame(), QRectF(0, 623, 375, 44));
    EXPECT_EQ(bar->faceBoard()->frame(), QRectF(0, 667, 375, 250));
    EXPECT_TRUE(bar->isKeyBoardShow());

    // The first press of the emoticon key raises the board.
    bar->faceBoardClick();
    kit::Clock::advance(0.3);
    EXPECT_FALSE(bar->isKeyBoardShow());
    EXPECT_EQ(bar->toolBar()->frame().y(), 667 - 294);
    EXPECT_EQ(bar->faceBoard()->frame().y(), 667 - 250);
    EXPECT_EQ(listener.heights, QList<double>{250});
    shot(root, "emoji_board");

    // A strip goes out at once, the text stays.
    bar->textView()->setText("留着");
    bar->faceBoard()->fourBtnSwitch(bar->faceBoard()->menuArray()[1]);
    ASSERT_EQ(bar->faceBoard()->pictureButtons().size(), 7);
    bar->faceBoard()->sendCaiTiao(bar->faceBoard()->pictureButtons()[4]);
    EXPECT_EQ(listener.sent, QStringList{"[pt看多]"});
    EXPECT_EQ(bar->textView()->text(), "留着");

    // The next press brings the keyboard back; the board slides away.
    bar->faceBoardClick();
    kit::Clock::advance(0.5);
    EXPECT_TRUE(bar->isKeyBoardShow());
    EXPECT_TRUE(bar->textView()->isFirstResponder());
    EXPECT_EQ(bar->faceBoard()->frame().y(), 667);
    EXPECT_EQ(listener.heights.last(), kit::Keyboard::kHeight);
    EXPECT_EQ(bar->toolBar()->frame().y(), 667 - kit::Keyboard::kHeight - 44);

    // Empty: nothing; a text of blanks goes as it is, then the button rests 5 s.
    bar->textView()->setText(QString());
    bar->sendTheMessage(bar->sendButton());
    EXPECT_EQ(listener.sent.size(), 1);
    bar->textView()->setText("  ");
    bar->sendTheMessage(bar->sendButton());
    EXPECT_EQ(listener.sent.last(), "  ");
    EXPECT_EQ(bar->textView()->text(), "");
    EXPECT_EQ(listener.hidden, 1);
    bar->textView()->setText("again");
    bar->sendTheMessage(bar->sendButton());
    EXPECT_EQ(listener.sent.size(), 2);
    kit::Clock::advance(5.1);
    bar->sendTheMessage(bar->sendButton());
    EXPECT_EQ(listener.sent.last(), "again");

    // The bar's parts go with it.
    QPointer<kit::View> toolBar(bar->toolBar());
    delete bar;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(toolBar.isNull());
}

// The bar's text view: a tap starts editing with the caret at the end; when
// editing ends the text is no longer editable until the next start; with the
// board up the text shows its last line.
TEST_F(ChatInputTest, InputTextEditsFromItsEndAndRestsReadOnly)
{
    auto* bar = new KeyBoardView(root, root);
    kit::TextView* text = bar->textView();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->isActiveWindow(); }));
    // The focus the window hands out as it becomes active starts no editing.
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_FALSE(text->editor()->hasFocus());
    text->setText("看多");
    kit::Touch::tap(text);
    ASSERT_TRUE(testing_support::waitUntil([&] { return text->isFirstResponder(); }));
    EXPECT_TRUE(text->isEditable());
    EXPECT_EQ(text->selectedRange(), std::pair(2, 0));

    // The board appends a code; editing ends with the board up.
    bar->faceBoardClick();
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_FALSE(text->isEditable());
    kit::Clock::advance(0.3);
    kit::Touch::tap(bar->faceBoard()->pictureButtons()[0]);
    const QString withCode = "看多" + bar->faceBoard()->faceMap1()[0].second;
    EXPECT_EQ(text->text(), withCode);
    bar->textviewBegainEdit();
    EXPECT_TRUE(text->isEditable());
    EXPECT_EQ(text->selectedRange(), std::pair(int(withCode.size()), 0));
    bar->keyboardResignFirstResponder();
    EXPECT_FALSE(text->isEditable());

    // A text of many lines: the board brings its last line into view.
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    bar->textviewBegainEdit();
    text->setText(lines.join('\n'));
    text->editor()->verticalScrollBar()->setValue(0);
    bar->faceBoardClick();
    QScrollBar* scroll = text->editor()->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(ChatInputTest, RichTextTurnsCodesIntoPicturesAndKeepsTheRestAsText)
{
    const QString line = "看[pt看多]好<b>涨</b> http://pictures.test/a.png [a b][] [ABC][微笑]";
    const kit::RichText rich = DealMessage::dealTheMessage(line);
    // Known codes, the unknown [ABC] with the fallback picture; all else text.
    const QList<kit::RichText::Attachment> pictures = rich.attachments();
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[0].size, QSizeF(200, 30));
    EXPECT_EQ(pictures[1].size, QSizeF(30, 30)); // the fallback's own size
    EXPECT_EQ(pictures[2].size, QSizeF(30, 30));
    QString expected = line;
    expected.replace("[pt看多]", QString(QChar(0xFFFC))).replace("[ABC]", QString(QChar(0xFFFC)))
        .replace("[微笑]", QString(QChar(0xFFFC)));
    EXPECT_EQ(rich.plainText(), expected);
    for (const auto& run : rich.runs()) {
        if (!run.attachment) {
            EXPECT_EQ(run.font.pixelSize() > 0 ? run.font.pixelSize() : int(run.font.pointSizeF()), 20);
        }
    }
    // The pictures move.
    auto* strip = qobject_cast<kit::AnimatedImageView*>(pictures[0].view.data());
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isAnimating());

    // A text without codes stays as it is.
    EXPECT_TRUE(DealMessage::dealTheMessage("没有表情").attachments().isEmpty());

    // The cache file of a URL never names a folder.
    const QString path = DealMessage::getDownloadImagePath("http://host.test/cssimg/face/0.gif?x=>>>??");
    EXPECT_FALSE(QFileInfo(path).fileName().contains('/'));

    // In a chat row: badge, nickname, then the text.
    ChatCell cell;
    cell.setFrame(QRectF(0, 0, 375, 60));
    cell.setTheTextWithData(DealMessage::dealTheMessage("老师好[微笑][pt看多]"), "小明", "3");
    EXPECT_EQ(cell.nickNameLabel()->frame().x(), 40);
    EXPECT_EQ(cell.chatLabel()->frame().x(), cell.nickNameLabel()->frame().right() + 5);
    EXPECT_EQ(cell.chatLabel()->attributedText().attachments().size(), 2);
    cell.setTheTextWithData(kit::RichText("x"), "小明", "3");
    int badges = 0;
    for (kit::View* v : cell.contentView()->subviews())
        if (qobject_cast<kit::ImageView*>(v) && !qobject_cast<kit::AnimatedImageView*>(v))
            ++badges;
    EXPECT_EQ(badges, 2);
    cell.setTheTextWithData(DealMessage::dealTheMessage("老师好[微笑]，今天[pt看多]还是[pt看空]？"), "小明", "3");
    root->addSubview(&cell);
    cell.setFrame(QRectF(0, 300, 375, 60));
    shot(&cell, "rich_chat_line");
    cell.setParent(nullptr);
}

// A code the emoticon list does not know: its picture comes from the web once
// (the shipped one standing in meanwhile), then from its cache file.
TEST_F(ChatInputTest, TheFallbackPictureComesFromTheNetworkOnceAndThenFromItsFile)
{
    const QByteArray gif = serveFacePicture();
    const QString path = kFacePath;
    const QString url = AppConfig::chatFaceFallbackUrl();
    ASSERT_EQ(url, web.url(path));
    const QString file = DealMessage::getDownloadImagePath(url);
    QFile::remove(file);

    // From the network: the line is built at once, with the shipped picture.
    const kit::RichText first = DealMessage::dealTheMessage("[ABC]");
    ASSERT_EQ(first.attachments().size(), 1);
    EXPECT_EQ(first.attachments()[0].size, QSizeF(30, 30));
    auto* view = qobject_cast<kit::AnimatedImageView*>(first.attachments()[0].view.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->image().size(), QSizeF(30, 30));
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->image().size() == QSizeF(1, 1) && QFile::exists(file); }, 10));
    EXPECT_EQ(web.requestCount(path), 1);

    // From the cache: the same bytes (read off the main thread), nothing sent.
    QObject waiting;
    QByteArray fromFile;
    DownloadImage::customDataWithContentsOfURL(url, &waiting, [&fromFile](const QByteArray& data) { fromFile = data; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !fromFile.isEmpty(); }, 10));
    EXPECT_EQ(fromFile, gif);
    const kit::RichText later = DealMessage::dealTheMessage("[ABC]");
    ASSERT_EQ(later.attachments().size(), 1);
    auto* laterView = qobject_cast<kit::AnimatedImageView*>(later.attachments()[0].view.data());
    ASSERT_NE(laterView, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return laterView->image().size() == QSizeF(1, 1); }, 10));
    EXPECT_EQ(kit::HttpTask::pendingCount(), 0);
    EXPECT_EQ(web.requestCount(path), 1);
}

// A cache file far larger than any picture (a damaged folder) is not read:
// the picture comes from the web, and its file replaces the big one.
TEST_F(ChatInputTest, AFallbackCacheFileFarPastAPicturesBoundIsFetchedAgain)
{
    const QByteArray gif = serveFacePicture();
    const QString file = DealMessage::getDownloadImagePath(AppConfig::chatFaceFallbackUrl());
    QFile::remove(file);
    {
        QFile big(file); // sparse: no disk is spent on it
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(300LL * 1024 * 1024));
    }

    const kit::RichText line = DealMessage::dealTheMessage("[ABC]");
    ASSERT_EQ(line.attachments().size(), 1);
    auto* view = qobject_cast<kit::AnimatedImageView*>(line.attachments()[0].view.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->image().size(), QSizeF(30, 30)); // the shipped picture meanwhile
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->image().size() == QSizeF(1, 1); }, 10));
    EXPECT_EQ(web.requestCount(kFacePath), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFileInfo(file).size() == gif.size(); }, 10));
    QFile::remove(file);
}

TEST_F(ChatInputTest, GiftKeyboardPagesAndAPickShowsABannerThatCountsRepeats)
{
    AnimOperationManager::sharedManager()->resetForTesting();
    EXPECT_EQ(KBWeixinView::gapFor(320), 16);
    EXPECT_EQ(KBWeixinView::gapFor(375), 27);
    auto* panel = new KBWeixinView(QRectF(0, 667 - 270, 375, 270));
    root->addSubview(panel);
    ASSERT_EQ(panel->dataArray().size(), 16);
    EXPECT_EQ(panel->collectionView()->frame(), QRectF(0, 50, 375, 220));
    EXPECT_EQ(panel->kbview()->frame(), QRectF(0, 0, 375, 50));
    panel->collectionView()->reloadData();
    panel->collectionView()->layoutIfNeeded();
    // Two rows of four a page: the fifth tile opens the next column.
    EXPECT_EQ(panel->collectionView()->layout()->frameForItem({0, 0}), QRectF(27, 20, 60, 80));
    EXPECT_EQ(panel->collectionView()->layout()->frameForItem({0, 1}), QRectF(27, 120, 60, 80));
    EXPECT_EQ(panel->collectionView()->layout()->frameForItem({0, 2}).x(), 27 + 60 + 27);
    EXPECT_EQ(panel->collectionView()->layout()->frameForItem({0, 8}).x(), 375); // the second page
    EXPECT_GT(panel->collectionView()->layout()->contentSize().width(), 375);
    auto* tile = qobject_cast<KBCell*>(panel->collectionView()->cellForItem({0, 0}));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->kbCellLabel()->text(), "鲜花");
    EXPECT_EQ(tile->kbCellImageView()->frame(), QRectF(15, 20, 30, 40));

    EXPECT_EQ(KBWeixinView::giftAt(3), (std::pair<QString, QString>{"看空", "kanduokankong"}));
    EXPECT_TRUE(KBWeixinView::giftAt(9).first.isEmpty());
    panel->didSelectItem(panel->collectionView(), {0, 9});
    panel->didSelectItem(panel->collectionView(), {0, 16});
    EXPECT_EQ(AnimOperationManager::sharedManager()->queue2()->operationCount(), 0);

    // The first tile: a banner in the even lane; again: its count goes up.
    panel->didSelectItem(panel->collectionView(), {0, 0});
    PresentView* banner = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (kit::View* v : root->subviews())
            if (auto* b = qobject_cast<PresentView*>(v))
                banner = b;
        kit::Clock::advance(0.02);
        return banner && banner->skLabel()->text() == "X 1";
    }, 10));
    EXPECT_EQ(banner->giftLabel()->text(), "送了1个【鲜花】");
    EXPECT_EQ(banner->frame().y(), 240);
    EXPECT_FALSE(banner->giftImageView()->image().isNull());
    panel->didSelectItem(panel->collectionView(), {0, 0});
    EXPECT_EQ(banner->skLabel()->text(), "X 2");

    // The flower banner the panel can raise.
    panel->addFlowerView();
    ASSERT_NE(panel->flower(), nullptr);
    EXPECT_EQ(panel->flower()->superview(), root);
    EXPECT_EQ(panel->flower()->autoHiddenTime(), 5);

    // The lane runs dry: each banner hides 2 s after its last count, and the
    // lane starts the next one from the main queue.
    for (int i = 0; i < 10 && AnimOperationManager::sharedManager()->queue2()->operationCount(); ++i) {
        kit::Clock::advance(2.5);
        testing_support::mainQueueFence();
    }
    AnimOperationManager::sharedManager()->resetForTesting();
}

} // namespace
