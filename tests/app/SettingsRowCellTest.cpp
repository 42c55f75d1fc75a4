// The settings row: as the password list shows it, and what each of its
// values does to a row.
#include "account/settings/KTAnQuanTableViewController.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "account/settings/KTXiuGaiViewController.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/MenuFixture.h"
#include "tests/support/Settled.h"

#include <functional>

using testing_support::waitUntil;

namespace {

// Tests KTShezhiTableViewCell in two settings: as the single row of a KTAnQuanTableViewController
// list, and as a standalone cell. It relies on MenuFixture's launch, slider_ and standin_.
class SettingsRowCellTest : public MenuFixture {
protected:
    // The password list as settings shows it: the root of a presented stack.
    KTAnQuanTableViewController* showList()
    {
        auto* list = new KTAnQuanTableViewController;
        // The list gets its own navigation controller, so the tap test can count what is pushed
        // onto nav_.
        nav_ = new XHNavigationController(list);
        slider_->presentViewController(nav_, false);
        // Moves the kit clock one second ahead so the unanimated presentation is over before the
        // caller inspects the list.
        kit::Clock::advance(1.0);
        return list;
    }
    static KTShezhiTableViewCell* row(KTAnQuanTableViewController* list, int i)
    {
        // qobject_cast gives nullptr for an absent row or one of another cell class, which callers
        // catch with ASSERT_NE.
        return qobject_cast<KTShezhiTableViewCell*>(list->tableView()->cellForRow(kit::IndexPath::forRow(i, 0)));
    }
    // The views a row holds in its content view.
    static int contentViews(KTShezhiTableViewCell* c)
    {
        // Only direct children of the content view are counted, so labels and the icon made later
        // show up as growth past 2.
        return int(c->contentView()->subviews().size());
    }
    // A QPointer reads null once the navigation controller is deleted, instead of dangling.
    QPointer<XHNavigationController> nav_;
};

TEST_F(SettingsRowCellTest, ThePasswordListShowsOneArrowedRowWhoseTapOpensTheFirstStep)
{
    launch(loggedIn("13800000001"));
    KTAnQuanTableViewController* list = showList();
    ASSERT_EQ(list->tableView()->numberOfRows(0), 1);
    KTShezhiTableViewCell* c = row(list, 0);
    ASSERT_NE(c, nullptr);

    EXPECT_EQ(c->titleLabel()->text(), "修改密码");
    EXPECT_EQ(c->titleLabel()->font(), kit::Font::bold(16));
    EXPECT_EQ(c->titleLabel()->textColor(), QColor(Qt::black));
    EXPECT_EQ(c->titleLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(c->moreImageView()->isViewHidden());
    EXPECT_EQ(c->moreImageView()->image(), kit::Image::named("slider_setting_more"));
    EXPECT_EQ(c->selectionStyle(), kit::TableViewCell::SelectionStyle::None);
    // Only the title and the arrow are made until a row asks for more.
    EXPECT_EQ(contentViews(c), 2);

    // The frames below are worked out from these bounds, so they are asserted positive first; a
    // zero size would make every frame check meaningless.
    const double w = c->contentView()->bounds().width();
    const double h = c->contentView()->bounds().height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The title is inset 20 on each side. For a 320-wide content view the frame is (20, 0, 280,
    // h).
    EXPECT_EQ(c->titleLabel()->frame(), QRectF(20, 0, w - 40, h));
    // The arrow is a 20 by 20 square whose left edge is 40 from the right. For h = 50 its y is (50
    // - 20) / 2 = 15.
    EXPECT_EQ(c->moreImageView()->frame(), QRectF(w - 40, (h - 20) / 2, 20, 20));
    // The separator is measured from the screen width and from the cell's own bounds, not its
    // content view. It is one point high at the bottom edge.
    EXPECT_EQ(c->xian()->frame(), QRectF(20, c->bounds().height() - 1, kit::Screen::mainSize().width() - 40, 1));
    // 255 * 0.2 truncates to an alpha of 51.
    EXPECT_EQ(c->xian()->backgroundColor(), QColor(170, 170, 170, int(255 * 0.2)));
    EXPECT_FALSE(c->xian()->isViewHidden());

    // A tap pushes the first step at once, and the row is not left selected.
    kit::Touch::tap(c);
    // No clock advance comes before this check, so the push must be immediate: index 0 is the
    // list, index 1 the first step.
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    EXPECT_NE(qobject_cast<KTXiuGaiViewController*>(nav_->viewControllers().value(1)), nullptr);
    EXPECT_FALSE(nav_->isTransitioning());
    EXPECT_FALSE(c->isSelected());
}

TEST_F(SettingsRowCellTest, EachValueShowsAtOnceInItsPlaceAndAReusedRowStartsAsANewOne)
{
    launch(loggedIn("13800000001"));
    const QString path = QStringLiteral("static/avatar/settings-row.png");
    standin_.pictures().add(path, QStringLiteral("行"), 200, QSize(100, 100));
    const QString picture = standin_.api().url(path);
    // A standalone 320 by 50 cell is laid out once, so w and h stay fixed for every case.
    KTShezhiTableViewCell c;
    c.setFrame(QRectF(0, 0, 320, 50));
    c.layoutIfNeeded();
    const double w = c.contentView()->bounds().width();
    const double h = c.contentView()->bounds().height();
    const QColor grey(170, 170, 170);

    // Each case pairs a setter with its check. They run in order on the same cell, so a case sees
    // the state left by earlier ones; for example, "arrow set again" follows "arrow cleared".
    struct Case {
        const char* name;
        std::function<void(KTShezhiTableViewCell&)> set;
        std::function<void(KTShezhiTableViewCell&)> check;
    };
    const Case cases[] = {
        {"arrow cleared", [](auto& r) { r.setMoreImage(false); },
         [](auto& r) { EXPECT_TRUE(r.moreImageView()->isViewHidden()); }},
        {"arrow set again", [](auto& r) { r.setMoreImage(true); },
         [](auto& r) { EXPECT_FALSE(r.moreImageView()->isViewHidden()); }},
        {"title centred", [](auto& r) { r.setCenterLabel(true); },
         [](auto& r) { EXPECT_EQ(r.titleLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter); }},
        {"title left again", [](auto& r) { r.setCenterLabel(false); },
         [](auto& r) { EXPECT_EQ(r.titleLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft); }},
        {"size", [](auto& r) { r.setSizeTitle("12.50M"); },
         [&](auto& r) {
             kit::Label* l = r.sizeLabel();
             EXPECT_FALSE(l->isViewHidden());
             EXPECT_EQ(l->text(), "12.50M");
             EXPECT_EQ(l->font(), kit::Font::bold(16));
             EXPECT_EQ(l->textColor(), grey);
             EXPECT_EQ(l->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
             // The size label fills the right half less 20. For w = 320 that is x = 160, width
             // 140.
             EXPECT_EQ(l->frame(), QRectF(w / 2, 0, w / 2 - 20, h));
         }},
        {"nickname", [](auto& r) { r.setNickName("金融新手"); },
         [&](auto& r) {
             kit::Label* l = r.nickNameLabel();
             EXPECT_FALSE(l->isViewHidden());
             EXPECT_EQ(l->text(), "金融新手");
             EXPECT_EQ(l->font(), kit::Font::system(16));
             EXPECT_EQ(l->textColor(), grey);
             EXPECT_EQ(l->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
             // The nickname stops 40 from the right edge, clear of the arrow. For w = 320 its
             // width is 120.
             EXPECT_EQ(l->frame(), QRectF(w / 2, 0, w / 2 - 40, h));
         }},
        {"icon", [&](auto& r) { r.setIconUrl(picture); },
         [&](auto& r) {
             kit::ImageView* v = r.iconImageView();
             EXPECT_FALSE(v->isViewHidden());
             // The icon is 50 by 50, its left edge 100 from the right, centred vertically; h = 50
             // gives y = 0. A radius of 25, half the side, makes it round.
             EXPECT_EQ(v->frame(), QRectF(w - 100, (h - 50) / 2, 50, 50));
             EXPECT_EQ(v->cornerRadius(), 25);
             EXPECT_TRUE(v->clipsToBounds());
             // Waits for the picture fetch to finish before checking that the placeholder was
             // replaced.
             ASSERT_TRUE(testing_support::picturesSettled());
             EXPECT_FALSE(v->image().isNull());
             EXPECT_NE(v->image(), kit::Image::named("personal_default"));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.set(c);
        k.check(c);
    }
    // The cases have added the size label, the nickname label and the icon to the title and arrow,
    // making 5.
    EXPECT_EQ(contentViews(&c), 5);

    // A reused row shows only its title and arrow, left-aligned; a picture
    // still on its way for the last row does not land in it.
    c.setTitle("清除缓存");
    c.setMoreImage(false);
    c.setCenterLabel(true);
    // Recording the count first lets the wait below detect exactly the one new request.
    const int asked = standin_.api().requestCount(path);
    // The reply is held, so the fetch is still pending when prepareForReuse runs.
    standin_.api().script(path, standin::ScriptedReply::held());
    c.setIconUrl(picture + "?again");
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == asked + 1; }, 10));
    c.prepareForReuse();
    // Exactly one held request is let go; the reply then arrives after the reset, and the checks
    // below show it changed nothing.
    EXPECT_EQ(standin_.api().release(path), 1);
    ASSERT_TRUE(testing_support::picturesSettled());
    EXPECT_TRUE(c.titleLabel()->text().isEmpty());
    EXPECT_FALSE(c.moreImageView()->isViewHidden());
    EXPECT_EQ(c.titleLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    for (kit::View* v : std::initializer_list<kit::View*>{c.sizeLabel(), c.nickNameLabel(), c.iconImageView()})
        EXPECT_TRUE(v->isViewHidden()) << v->metaObject()->className();
    EXPECT_TRUE(c.sizeLabel()->text().isEmpty());
    EXPECT_TRUE(c.nickNameLabel()->text().isEmpty());
    // A reset icon falls back to the personal_default image, and its URL is emptied.
    EXPECT_EQ(c.iconImageView()->image(), kit::Image::named("personal_default"));
    EXPECT_TRUE(c.iconUrl().isEmpty());
}

} // namespace
