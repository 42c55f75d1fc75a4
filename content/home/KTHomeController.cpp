/*
 * Builds the home tab on KTChildPagesController. viewDidLoad adds the five lists as children and
 * sets up the navigation bar, while the channel bar and the paging content area are made on first
 * use. Each appearance reads the stored channel list into the bar. A bar selection arrives as a
 * type code, which is mapped to a child index, and that child is shown in the content area. The
 * bar's editor request pushes KTHomeSliderController with the current channels.
 */
#include "content/home/KTHomeController.h"

#include "common/widgets/JXBarButtonItem.h"
#include "content/home/KTChannelFiles.h"
#include "content/home/KTFutureController.h"
#include "content/home/KTGoodsController.h"
#include "content/home/KTHomeSliderController.h"
#include "content/home/KTHomeSliderView.h"
#include "content/home/KTHotController.h"
#include "content/home/KTLifeController.h"
#include "content/home/KTStockController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/core/data/PropertyList.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/View.h"

#include <QVariantMap>

namespace {
constexpr double kBarHeight = 35;
}

KTHomeController::KTHomeController(QObject* parent) : KTChildPagesController(parent) {}

void KTHomeController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    // The lists in child order: the index is the one childIndexForType answers.
    addChildViewController(new KTHotController);
    addChildViewController(new KTStockController);
    addChildViewController(new KTFutureController);
    addChildViewController(new KTGoodsController);
    addChildViewController(new KTLifeController);

    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
    auto* titleLabel = new kit::Label("Veltora");
    titleLabel->setFrame(QRectF(0, 0, 60, 30));
    titleLabel->setTextColor(Qt::white);
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    titleLabel->setFont(kit::Font::bold(18));
    navigationItem()->setTitleView(titleLabel);
}

void KTHomeController::personal()
{
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

QVariantList KTHomeController::defaultChannelTypes()
{
    auto entry = [](const QString& title, const QString& type) {
        return QVariantMap{{"title", title}, {"type", type}};
    };
    // The defaults name four channels; the life list (type 2000) is a child screen but shows on
    // the bar only when the stored list includes it.
    return {entry("热门", "1000"), entry("股票", "1001"), entry("期货", "1002"), entry("贵金属", "1003")};
}

QVariantList KTHomeController::loadChannelTypes()
{
    const QVariant stored = kit::PropertyList::readStored(KTChannelFiles::selectedPath());
    // The file is ours, but a missing, unreadable or emptied list must not
    // leave the home tab without a channel: the defaults stand in for it.
    if (stored.typeId() == QMetaType::QVariantList || stored.typeId() == QMetaType::QStringList) {
        QVariantList list = stored.toList();
        if (!list.isEmpty())
            return list;
    }
    return defaultChannelTypes();
}

KTHomeSliderView* KTHomeController::sliderView()
{
    if (!sliderView_) {
        const double width = kit::Screen::mainSize().width();
        sliderView_ = new KTHomeSliderView(QRectF(0, 0, width, kBarHeight));
        sliderView_->setDelegate(this);
        // The editor request carries the bar's current channels, which become the editor's
        // starting selection.
        connect(sliderView_, &KTHomeSliderView::channelEditorRequested, this,
                [this](const QVariantList& types) { openChannelEditor(types); });
        view()->addSubview(sliderView_);
    }
    return sliderView_;
}

void KTHomeController::openChannelEditor(const QVariantList& types)
{
    kit::NavigationController* nav = navigationController();
    // Only from the top of the stack: a second tap during the push opens nothing.
    if (!nav || nav->topViewController() != this)
        return;
    auto editor = std::make_unique<KTHomeSliderController>();
    editor->setSelectTypes(types);
    nav->push(std::move(editor), true);
}

kit::ScrollView* KTHomeController::contentVc()
{
    if (!contentVc_) {
        const QSizeF screen = kit::Screen::mainSize();
        auto* content = new kit::ScrollView(QRectF(0, kBarHeight, screen.width(), screen.height() - 79));
        content->setBackgroundColor(Qt::white);
        // Paging is on, so a swipe settles on whole pages; this controller is the scroll view's
        // delegate.
        content->setPagingEnabled(true);
        content->setDelegate(this);
        view()->addSubview(content);
        contentVc_ = content;
    }
    return contentVc_;
}

void KTHomeController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView("KTHomeController");
    // Reading the list here rather than in viewDidLoad picks up channel-editor changes each time
    // the user returns; the first call also creates the bar.
    sliderView()->setTypes(loadChannelTypes());
}

void KTHomeController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTHomeController");
}

void KTHomeController::homeSliderViewDidSelectItemTypeAtIndex(KTHomeSliderView*, int type, int)
{
    // The bar's position index is not used: the type code alone picks the list, so a reordered bar
    // still opens the right list.
    selectChildView(type);
}

int KTHomeController::childIndexForType(int type)
{
    switch (type) {
    case 1000: return 0;
    case 1001: return 1;
    case 1002: return 2;
    case 1003: return 3;
    case 2000: return 4;
    default: return -1;
    }
}

void KTHomeController::selectChildView(int type)
{
    // For example, 1002 maps to index 2, the futures list; 1004 gives -1 and nothing changes.
    const int index = childIndexForType(type);
    if (index >= 0)
        setupChildViewIndex(index);
}

void KTHomeController::setupChildViewIndex(int index)
{
    const QList<kit::ViewController*> children = childViewControllers();
    // An index outside the children leaves the content area as it is.
    if (index < 0 || index >= children.size())
        return;
    showChild(children.at(index), contentVc());
}
