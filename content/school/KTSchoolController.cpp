/*
 * Runs the school tab: a category bar at the top and a paging area below it that shows one of four
 * course lists. viewDidLoad builds the bar and asks the server for the categories. showCategories
 * fills the bar and adds the four list screens once, then shows the first. A tap on a bar button
 * looks up its model's position and shows the list at that index. Page views go to analytics as
 * the screen appears and disappears.
 */
#include "content/school/KTSchoolController.h"

#include "common/net/AppConfig.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "content/school/KTBaseTeachController.h"
#include "content/school/KTDataController.h"
#include "content/school/KTTeachController.h"
#include "content/school/KTWonderfulController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The category bar's height; the content area starts right below it.
constexpr double kBarHeight = 44;
// Status and navigation bar (64), the category bar (44) and the tab bar (44).
constexpr double kChrome = 152;
}

KTSchoolController::KTSchoolController(QObject* parent) : KTChildPagesController(parent) {}

void KTSchoolController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    auto* bar = new KTSchoolTopSliderView(QRectF(0, 0, kit::Screen::mainSize().width(), kBarHeight));
    bar->setDelegate(this);
    view()->addSubview(bar);
    sliderView_ = bar;
    // Categories are requested after the bar exists, since the reply fills it.
    loadData();
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

void KTSchoolController::personal()
{
    // Only posts the notification; what happens next is up to whoever observes "SLIDERNOTI".
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTSchoolController::loadData()
{
    QVariantMap params;
    // The token is sent only when an account exists and its token is not null; otherwise the
    // request goes without one.
    if (auto account = KTAccountTool::account(); account && !account->token.isNull())
        params.insert("accesstoken", account->token);
    // A refusal or a failure leaves the tab as it is, without a message.
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kCategoryPath), params, nullptr,
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            // Each result entry becomes its own shared model, which the bar then holds.
            QList<KTSchoolTopSliderModel::Ptr> items;
            for (const QJsonValue& v : reply.toObject().value("result").toArray())
                items.append(std::make_shared<KTSchoolTopSliderModel>(
                    kit::Mapper::fromJson<KTSchoolTopSliderModel>(v.toObject())));
            showCategories(items);
        },
        nullptr, this);
}

void KTSchoolController::showCategories(const QList<KTSchoolTopSliderModel::Ptr>& items)
{
    // The bar is filled once in the life of the screen.
    if (!childViewControllers().isEmpty())
        return;
    sliderView_->setItems(items);
    // loadItems_ takes the bar's own items, so the models a button hands back are the same
    // pointers.
    loadItems_ = sliderView_->items();
    // The lists by position: the first category shows category 6, and so on.
    addChildViewController(new KTWonderfulController);
    addChildViewController(new KTDataController);
    addChildViewController(new KTTeachController);
    addChildViewController(new KTBaseTeachController);
    // With no categories the four lists are still added, but none is shown.
    if (!loadItems_.isEmpty())
        selectChildView(loadItems_.first());
}

void KTSchoolController::schoolTopSliderViewDidSelectButton(KTSchoolTopSliderView*, KTSchoolTopSliderButton* button)
{
    if (button)
        selectChildView(button->model());
}

void KTSchoolController::selectChildView(const KTSchoolTopSliderModel::Ptr& model)
{
    // shared_ptr equality compares pointers, so a model that is not one of the bar's items gives
    // -1 and nothing changes.
    const qsizetype index = loadItems_.indexOf(model);
    if (index >= 0)
        setupChildViewIndex(int(index));
}

kit::ScrollView* KTSchoolController::makeContentVc()
{
    if (!contentVc_) {
        const QSizeF screen = kit::Screen::mainSize();
        // Made once and kept, so repeated category switches reuse one paging area placed right
        // under the bar.
        auto* content = new kit::ScrollView(QRectF(0, kBarHeight, screen.width(), screen.height() - kChrome));
        content->setBackgroundColor(Qt::red);
        content->setPagingEnabled(true);
        view()->addSubview(content);
        contentVc_ = content;
    }
    return contentVc_;
}

void KTSchoolController::setupChildViewIndex(int index)
{
    kit::ScrollView* content = makeContentVc();
    const QList<kit::ViewController*> children = childViewControllers();
    // A category past the fourth has no list of its own: the area empties.
    showChild(index >= 0 && index < children.size() ? children.at(index) : nullptr, content);
}

void KTSchoolController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Begin and end use the same page name, so the two calls pair up.
    kit::Analytics::beginPageView("KTSchoolController");
}

void KTSchoolController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTSchoolController");
}
