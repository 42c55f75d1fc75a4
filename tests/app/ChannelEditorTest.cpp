/*
 * Tests the channel editor, which splits the home screen's channels into a shown group (section 0)
 * and a hidden group (section 1) of one grid, and saves both lists to two property-list files plus
 * a flag in the user defaults. The fixture wipes both files and the flag before and after every
 * test, so each editor starts as on a fresh installation unless a test writes a file first. Most
 * tests call the grid's delegate methods directly. Others drive simulated touches on a real
 * window, or run an appearance cycle that triggers the save. The last test puts the editor in the
 * home screen's navigation stack and checks that the channel bar is rebuilt from what the editor
 * saved.
 */
#include "common/widgets/XHNavigationController.h"
#include "content/home/KTHomeController.h"
#include "content/home/KTHomeSliderCell.h"
#include "content/home/KTHomeSliderController.h"
#include "platform/core/time/Clock.h"
#include "platform/core/data/Folders.h"
#include "platform/core/data/PropertyList.h"
#include "platform/core/data/UserDefaults.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "tests/app/HomeFixture.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

// Builds a channel entry with only a title and a type, the shape the editor's lists hold. Two
// entries with equal fields compare equal as QVariantMaps, and the duplicate case below relies on
// that.
QVariantMap channel(const QString& title, const QString& type)
{
    return QVariantMap{{"title", title}, {"type", type}};
}

// Reduces a channel list to its titles so expectations read as plain string lists. An entry that
// is not a map, or has no title, gives an empty string.
QStringList titles(const QVariantList& entries)
{
    QStringList out;
    for (const QVariant& e : entries)
        out << e.toMap().value("title").toString();
    return out;
}

// Takes the section first and the item second, the reverse of IndexPath::forItem's argument order,
// so calls read at(section, item).
kit::IndexPath at(int section, int item) { return kit::IndexPath::forItem(item, section); }

// The editor on a fresh installation unless a test writes the files first.
class ChannelEditorTest : public ::testing::Test {
protected:
    // Clears the stored shown list, the stored hidden list and the saved flag, so the editor falls
    // back to the lists it is given and to its own default hidden list.
    void SetUp() override
    {
        QFile::remove(KTHomeSliderController::selectedFilePath());
        QFile::remove(KTHomeSliderController::hiddenFilePath());
        kit::UserDefaults::standard().remove(KTHomeSliderController::SaveKey);
    }
    void TearDown() override
    {
        // Runs the virtual clock forward while the window and the editors still exist. Only then
        // is the window dropped and the stored state wiped again for the next test.
        kit::Clock::advance(1.0);
        window_.reset();
        SetUp();
    }
    // Creates an editor, gives it the shown channels (by default the home screen's default list)
    // and loads its view so collectionView() is usable. The hidden list is not passed in: the
    // editor works it out, and on a fresh installation it holds "生活" alone.
    KTHomeSliderController* editor(const QVariantList& shown = KTHomeController::defaultChannelTypes())
    {
        editors_.push_back(std::make_unique<KTHomeSliderController>());
        editors_.back()->setSelectTypes(shown);
        editors_.back()->view(); // the screen's view holds the grid
        return editors_.back().get();
    }
    // Calls the selection delegate method with the editor's own grid, with no touch and no layout,
    // so the tap rules can be tested without a window.
    void tap(KTHomeSliderController* e, int section, int item)
    {
        e->collectionViewDidSelectItemAtIndexPath(e->collectionView(), at(section, item));
    }

    testing_support::VirtualClock clock_;
    // Every editor made by editor() stays here until the fixture is destroyed, so the pointers
    // that tests hold remain valid across several editors in one test.
    std::vector<std::unique_ptr<KTHomeSliderController>> editors_;
    // Created only by tests that need real geometry or touches. TearDown resets it before the
    // stored files are removed.
    std::unique_ptr<kit::Window> window_;
};

TEST_F(ChannelEditorTest, FreshInstallationAndTheTapRules)
{
    auto* e = editor();
    // Nothing is stored, so the shown list is the default four and "生活" (type 2000) is the only
    // hidden channel.
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"热门", "股票", "期货", "贵金属"}));
    EXPECT_EQ(e->saveNoSelectTypes(), QVariantList({channel("生活", "2000")}));
    // One section for the shown group and one for the hidden group.
    EXPECT_EQ(e->numberOfSections(e->collectionView()), 2);

    // The first three shown channels do not move.
    for (int i : {0, 1, 2})
        tap(e, 0, i);
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"热门", "股票", "期货", "贵金属"}));

    tap(e, 1, 0); // "生活" to the end of the shown channels
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"热门", "股票", "期货", "贵金属", "生活"}));
    EXPECT_TRUE(e->saveNoSelectTypes().isEmpty());
    tap(e, 0, 3); // "贵金属" to the end of the hidden ones
    tap(e, 0, 3); // then "生活"
    // Each tap at index 3 takes whatever channel sits there at that moment, so two taps remove
    // both the fourth and the fifth channel.
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"热门", "股票", "期货"}));
    EXPECT_EQ(titles(e->saveNoSelectTypes()), QStringList({"贵金属", "生活"}));
    tap(e, 0, 3); // out of range now: nothing
    // The grid's item counts follow the model: three shown and two hidden.
    EXPECT_EQ(e->numberOfItems(e->collectionView(), 0), 3);
    EXPECT_EQ(e->numberOfItems(e->collectionView(), 1), 2);

    // A moved channel takes every equal entry of its group with it.
    auto* twice = editor({channel("热门", "1000"), channel("股票", "1001"), channel("期货", "1002"),
                          channel("生活", "2000"), channel("生活", "2000")});
    // Index 4 is the second "生活". Both equal entries leave the shown group together, so the hidden
    // group gets two.
    tap(twice, 0, 4);
    EXPECT_EQ(titles(twice->saveSelectTypes()), QStringList({"热门", "股票", "期货"}));
    EXPECT_EQ(titles(twice->saveNoSelectTypes()), QStringList({"生活", "生活"}));
}

TEST_F(ChannelEditorTest, ChipsAndHeadingsKeepOffTheScreenEdges)
{
    auto* e = editor({channel("热门", "1000"), channel("股票", "1001"), channel("期货", "1002"),
                      channel("贵金属", "1003"), channel("生活", "2000")});
    // A real window is needed so that cells get frames in screen coordinates.
    window_ = std::make_unique<kit::Window>();
    window_->addSubview(e->view());
    window_->makeKeyAndVisible();
    e->collectionView()->reloadData();
    // Gives the reload a moment to lay out before cells are looked up.
    kit::Clock::advance(0.1);
    const double w = window_->bounds().width();
    // A full row of five: the first 7.5 from the left edge, the last 7.5 from the right.
    for (int i = 0; i < 5; ++i) {
        kit::CollectionViewCell* cell = e->collectionView()->cellForItem(at(0, i));
        ASSERT_NE(cell, nullptr) << i;
        const QRectF onScreen = cell->convertRectToView(cell->bounds(), nullptr);
        EXPECT_GE(onScreen.left(), 7.5 - 1e-6) << i;
        EXPECT_LE(onScreen.right(), w - 7.5 + 1e-6) << i;
        // Five chips of (w - 90) / 5 with 7.5 at each edge leave 75 for four gaps, 18.75 each. For
        // example, w = 375 gives chips 57 wide.
        EXPECT_DOUBLE_EQ(onScreen.width(), (w - 90) / 5) << i;
        if (i == 0) {
            EXPECT_DOUBLE_EQ(onScreen.left(), 7.5);
        }
        if (i == 4) {
            EXPECT_DOUBLE_EQ(onScreen.right(), w - 7.5);
        }
    }
    // Only the section heading labels, picked by their two text prefixes, are checked. Chip titles
    // and other labels are skipped.
    for (kit::Label* label : e->collectionView()->findChildren<kit::Label*>()) {
        if (!label->text().startsWith(QStringLiteral("切换")) && !label->text().startsWith(QStringLiteral("点击")))
            continue;
        EXPECT_GE(label->convertRectToView(label->bounds(), nullptr).left(), 7.5 - 1e-6) << qPrintable(label->text());
    }
}

TEST_F(ChannelEditorTest, DragsBetweenAndWithinGroups)
{
    // Every case starts from a new default editor: "热门", "股票", "期货", "贵金属" shown and "生活" hidden.
    struct Case {
        kit::IndexPath from, to;
        QStringList shown, hidden;
    } cases[] = {
        {at(0, 3), at(0, 0), {"贵金属", "热门", "股票", "期货"}, {"生活"}},
        {at(0, 0), at(1, 0), {"股票", "期货", "贵金属"}, {"热门", "生活"}},
        {at(1, 0), at(0, 1), {"热门", "生活", "股票", "期货", "贵金属"}, {}},
        {at(1, 0), at(1, 0), {"热门", "股票", "期货", "贵金属"}, {"生活"}},
        {at(0, 1), at(1, 9), {"热门", "期货", "贵金属"}, {"生活", "股票"}}, // past the end: appended
    };
    for (const Case& c : cases) {
        auto* e = editor();
        // Calls the move delegate method directly. A target row past the end of a group appends to
        // that group.
        e->collectionViewMoveItemAtIndexPathToIndexPath(e->collectionView(), c.from, c.to);
        EXPECT_EQ(titles(e->saveSelectTypes()), c.shown) << c.from.section << c.from.row;
        EXPECT_EQ(titles(e->saveNoSelectTypes()), c.hidden) << c.from.section << c.from.row;
        // The source index path stays movable afterwards, whichever channel it now names.
        EXPECT_TRUE(e->collectionViewCanMoveItemAtIndexPath(e->collectionView(), c.from));
    }

    // Channels dragged to the front are the ones a tap cannot move.
    auto* e = editor();
    // "生活" is dragged to the front, which pushes "期货" from index 2 to index 3.
    e->collectionViewMoveItemAtIndexPathToIndexPath(e->collectionView(), at(1, 0), at(0, 0));
    // The taps at indices 0 and 2 change nothing: the first three positions are fixed, whatever
    // channels they now hold.
    tap(e, 0, 0);
    tap(e, 0, 2);
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"生活", "热门", "股票", "期货", "贵金属"}));
    // Index 3 now holds "期货", so this tap moves it to the hidden group.
    tap(e, 0, 3);
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"生活", "热门", "股票", "贵金属"}));

    // The last shown channel stays: the bar needs one.
    auto* one = editor({channel("热门", "1000")});
    one->collectionViewMoveItemAtIndexPathToIndexPath(one->collectionView(), at(0, 0), at(1, 0));
    // The only shown channel is refused, and the hidden group still holds the default "生活".
    EXPECT_EQ(titles(one->saveSelectTypes()), QStringList({"热门"}));
    EXPECT_EQ(titles(one->saveNoSelectTypes()), QStringList({"生活"}));
}

TEST_F(ChannelEditorTest, LongPressDragsAChannelAndAShortPressIsATap)
{
    // Not stored in editors_: the window takes it as its root view controller.
    auto* e = new KTHomeSliderController;
    e->setSelectTypes(KTHomeController::defaultChannelTypes());
    window_ = std::make_unique<kit::Window>();
    window_->setRootViewController(e);
    window_->makeKeyAndVisible();
    kit::CollectionView* grid = e->collectionView();
    // Lays out the grid so that frameForItem gives the real positions used for the touches.
    grid->layoutIfNeeded();
    ASSERT_EQ(grid->numberOfItems(1), 1);
    // Turns a layout frame's centre into a point in the grid's coordinates by subtracting the
    // scroll offset.
    auto onScreen = [&](const kit::IndexPath& p) {
        return grid->layout()->frameForItem(p).center() - grid->contentOffset();
    };
    const QPointF life = onScreen(at(1, 0)), first = onScreen(at(0, 0));

    // Hold "生活", carry it onto the first shown channel, let go.
    kit::Touch::down(grid, life);
    // Holding for 0.6 turns the press into a drag of the pressed item.
    kit::Clock::advance(0.6);
    EXPECT_EQ(grid->movingItem(), at(1, 0));
    // Passes through the midpoint so the drag crosses the grid on its way instead of jumping.
    kit::Touch::move(grid, (life + first) / 2);
    kit::Touch::move(grid, first);
    EXPECT_EQ(grid->movementTarget(), at(0, 0));
    kit::Touch::up(grid, first);
    // Letting go ends the move, and the model is updated as a drop at the target.
    EXPECT_FALSE(grid->movingItem().has_value());
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"生活", "热门", "股票", "期货", "贵金属"}));
    EXPECT_TRUE(e->saveNoSelectTypes().isEmpty());
    EXPECT_EQ(grid->numberOfItems(0), 5);
    // Checks that the cell itself was rebuilt, not only the editor's lists.
    auto* moved = qobject_cast<KTHomeSliderCell*>(grid->cellForItem(at(0, 0)));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->typeLabel()->text(), "生活");

    // Into the hidden group, now empty: anywhere under its header.
    const QPointF last = onScreen(at(0, 4));
    // A point 40 below the centre of the hidden group's header, where no cell exists because the
    // group is empty. The grid still resolves it to (1, 0).
    const QPointF hiddenArea = grid->layout()->frameForHeader(1).center() + QPointF(0, 40) - grid->contentOffset();
    kit::Touch::down(grid, last);
    kit::Clock::advance(0.6);
    kit::Touch::move(grid, hiddenArea);
    EXPECT_EQ(grid->movementTarget(), at(1, 0));
    kit::Touch::up(grid, hiddenArea);
    EXPECT_EQ(titles(e->saveNoSelectTypes()), QStringList({"贵金属"}));
    kit::Touch::down(grid, onScreen(at(1, 0)));
    kit::Clock::advance(0.6);
    // Drops "贵金属" 5 below the fourth chip's centre. It lands at index 3 and pushes "期货" to index
    // 4.
    kit::Touch::move(grid, onScreen(at(0, 3)) + QPointF(0, 5));
    kit::Touch::up(grid, onScreen(at(0, 3)) + QPointF(0, 5));
    ASSERT_EQ(titles(e->saveSelectTypes()), QStringList({"生活", "热门", "股票", "贵金属", "期货"}));
    // Put back as it was for the taps below.
    e->collectionViewMoveItemAtIndexPathToIndexPath(grid, at(0, 3), at(0, 4));
    // Reloads so that the cells match the model after the direct delegate call.
    grid->reloadData();

    // A press let go early is a tap (and the third channel does not move).
    const QPointF third = onScreen(at(0, 2));
    kit::Touch::down(grid, third);
    // Let go after 0.2, before the long-press time, so the press counts as a tap. The tap hits the
    // third channel, which is fixed.
    kit::Clock::advance(0.2);
    kit::Touch::up(grid, third);
    kit::Clock::advance(0.1);
    EXPECT_FALSE(grid->movingItem().has_value());
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"生活", "热门", "股票", "期货", "贵金属"}));
    const QPointF fourth = onScreen(at(0, 3));
    // A tap on the fourth channel sends "期货" to the hidden group.
    kit::Touch::tap(grid, fourth);
    kit::Clock::advance(0.1);
    EXPECT_EQ(titles(e->saveSelectTypes()), QStringList({"生活", "热门", "股票", "贵金属"}));
    EXPECT_EQ(titles(e->saveNoSelectTypes()), QStringList({"期货"}));
}

TEST_F(ChannelEditorTest, LeavingWritesBothFilesAndTheFlagEvenWithoutChanges)
{
    // A fresh installation has not saved, so the flag reads false.
    EXPECT_FALSE(kit::UserDefaults::standard().boolValue(KTHomeSliderController::SaveKey));
    // A stale hidden list counts only once the editor has saved.
    kit::PropertyList::write(KTHomeSliderController::hiddenFilePath(), QVariantList{channel("旧的", "9")});
    auto* e = editor();
    // The stale file is ignored because the flag is not set yet, so the default "生活" is hidden.
    EXPECT_EQ(titles(e->saveNoSelectTypes()), QStringList({"生活"}));
    // One full appear-then-disappear cycle. Leaving the screen saves both lists even though
    // nothing changed.
    e->beginAppearanceTransition(true, false);
    e->endAppearanceTransition();
    e->beginAppearanceTransition(false, false);
    e->endAppearanceTransition();

    // The shown file holds the default list exactly, types included.
    EXPECT_EQ(kit::PropertyList::read(KTHomeSliderController::selectedFilePath()).toList(),
              KTHomeController::defaultChannelTypes());
    EXPECT_EQ(kit::PropertyList::read(KTHomeSliderController::hiddenFilePath()).toList(),
              QVariantList({channel("生活", "2000")}));
    EXPECT_TRUE(kit::UserDefaults::standard().boolValue(KTHomeSliderController::SaveKey));
    // Written in place by rename: nothing else is left in the folder.
    EXPECT_EQ(QDir(kit::Folders::documents()).entryList(QDir::Files | QDir::Hidden).filter("ecetedType").size(), 2);
    for (const QString& name : QDir(kit::Folders::documents()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains("ecetedType") && !name.endsWith(".plist")) << name.toStdString();

    // From now on the hidden channels come from the file.
    kit::PropertyList::write(KTHomeSliderController::hiddenFilePath(),
                             QVariantList{channel("生活", "2000"), channel("期权", "3000")});
    // With the flag set, the hidden list is read from the file as it stands, including a channel
    // ("期权") that is not in the default list.
    EXPECT_EQ(titles(editor()->saveNoSelectTypes()), QStringList({"生活", "期权"}));
    QFile::remove(KTHomeSliderController::hiddenFilePath());
    // With the flag set and the hidden file gone, the hidden list is empty rather than the
    // default.
    EXPECT_TRUE(editor()->saveNoSelectTypes().isEmpty());
}

// Runs on HomeFixture. The editor's files and flag are wiped after the base set-up and again
// before the base tear-down.
class ChannelEditorHomeTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        QFile::remove(KTHomeSliderController::selectedFilePath());
        QFile::remove(KTHomeSliderController::hiddenFilePath());
        kit::UserDefaults::standard().remove(KTHomeSliderController::SaveKey);
    }
    void TearDown() override
    {
        kit::Clock::advance(1.0);
        window_.reset();
        QFile::remove(KTHomeSliderController::selectedFilePath());
        QFile::remove(KTHomeSliderController::hiddenFilePath());
        kit::UserDefaults::standard().remove(KTHomeSliderController::SaveKey);
        HomeFixture::TearDown();
    }
    std::unique_ptr<kit::Window> window_;
};

// Reads the titles of the buttons in the home screen's channel bar, in their order.
QStringList barTitles(KTHomeController* home)
{
    QStringList out;
    for (auto* b : home->sliderView()->selectTypes())
        out << b->title();
    return out;
}

TEST_F(ChannelEditorHomeTest, MoreButtonPushesTheEditorAndTheBarIsRebuiltOnReturn)
{
    auto* home = new KTHomeController;
    auto* nav = new XHNavigationController(home);
    window_ = std::make_unique<kit::Window>();
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    // A short advance lets the home screen build its bar from the default list.
    kit::Clock::advance(0.05);
    ASSERT_EQ(barTitles(home), QStringList({"热门", "股票", "期货", "贵金属"}));

    // The tap on the bar's more button pushes the editor. The second of waiting lets the push
    // finish.
    kit::Touch::tap(home->sliderView()->moreBtn());
    kit::Clock::advance(1.0);
    auto* editor = qobject_cast<KTHomeSliderController*>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    // The editor receives the bar's current list as its shown channels.
    EXPECT_EQ(editor->selectTypes(), KTHomeController::defaultChannelTypes());
    home->sliderView()->moreBtnClick(); // not on top any more: nothing more is pushed
    kit::Clock::advance(1.0);
    EXPECT_EQ(nav->viewControllers().size(), 2);

    // Selects the hidden "生活" directly, which moves it to the end of the shown group.
    editor->collectionViewDidSelectItemAtIndexPath(editor->collectionView(), at(1, 0));
    // Popping makes the editor disappear, which saves. Home then rebuilds its bar with five
    // channels.
    nav->popViewController(true);
    kit::Clock::advance(1.0);
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_EQ(barTitles(home), QStringList({"热门", "股票", "期货", "贵金属", "生活"}));

    // The life channel's list comes on with a tap on its new button.
    home->sliderView()->typeBtnClick(home->sliderView()->selectTypes().last());
    EXPECT_EQ(home->shownChild(), home->childViewControllers().at(4));
}

} // namespace
