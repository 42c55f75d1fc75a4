/*
 * Runs the data tab. viewDidLoad adds the bar button first, then the two children, then the view.
 * setupView calls segmentClick at once, so the children must already be added. The segmented
 * control's index selects a child, which showChild places in a screen-sized paging area that the
 * user cannot scroll.
 */
#include "content/data/KTHangqingViewController.h"

#include "common/widgets/JXBarButtonItem.h"
#include "content/data/KTShujuViewController.h"
#include "content/data/jinshiTableViewController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/view/View.h"

KTHangqingViewController::KTHangqingViewController(QObject* parent) : KTChildPagesController(parent) {}

void KTHangqingViewController::viewDidLoad()
{
    setupPersonal();
    setupChilds();
    setupView();
}

void KTHangqingViewController::setupPersonal()
{
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

void KTHangqingViewController::personal()
{
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTHangqingViewController::setupChilds()
{
    // The order sets the segment indexes: 0 is KTShujuViewController and 1 is
    // jinshiTableViewController.
    addChildViewController(new KTShujuViewController);
    addChildViewController(new jinshiTableViewController);
}

void KTHangqingViewController::setupView()
{
    view()->setBackgroundColor(kit::Color::whiteColor());
    auto* control = new kit::SegmentedControl({QStringLiteral("数据"), QStringLiteral("资讯")});
    control->setSelectedSegmentIndex(0);
    control->setTintColor(kit::Color::whiteColor());
    // The natural size is widened by 40 to give the two titles more room.
    const QSizeF natural = control->sizeThatFits({});
    control->setSize(QSizeF(natural.width() + 40, natural.height()));
    segment_ = control;
    // Shows segment 0's child at once, before any tap.
    segmentClick(control);
    navigationItem()->setTitleView(control);
    control->addAction(this, kit::Control::ValueChanged,
                       [this](kit::Control* c) { segmentClick(static_cast<kit::SegmentedControl*>(c)); });
}

// Made once, screen-sized; scrolling is off, so only the segment changes the shown child.
kit::ScrollView* KTHangqingViewController::contentVc()
{
    if (!contentVc_) {
        auto* area = new kit::ScrollView(kit::Screen::mainBounds());
        area->setBackgroundColor(kit::Color::whiteColor());
        area->setScrollEnabled(false);
        area->setPagingEnabled(true);
        area->setDelegate(this);
        view()->addSubview(area);
        contentVc_ = area;
    }
    return contentVc_;
}

// Null when there are no children or child 0 is of another type; jinshi() does the same for child
// 1.
KTShujuViewController* KTHangqingViewController::shuju() const
{
    const auto children = childViewControllers();
    return children.isEmpty() ? nullptr : qobject_cast<KTShujuViewController*>(children.at(0));
}

jinshiTableViewController* KTHangqingViewController::jinshi() const
{
    const auto children = childViewControllers();
    return children.size() < 2 ? nullptr : qobject_cast<jinshiTableViewController*>(children.at(1));
}

void KTHangqingViewController::segmentClick(kit::SegmentedControl* control)
{
    const auto children = childViewControllers();
    // A null control gives -1, which the range check turns away, as it does any index with no
    // child.
    const int index = control ? control->selectedSegmentIndex() : -1;
    if (index < 0 || index >= children.size())
        return;
    showChild(children.at(index), contentVc());
}

void KTHangqingViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView("KTHangqingViewController");
}

void KTHangqingViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTHangqingViewController");
}
