/*
 * Builds the older follow page: a grey background, a menu button, a bold white title and a
 * picture, then sends one followed-rooms request. The request is sent with no handlers, so nothing
 * on the page depends on its reply or failure.
 */
#include "content/follow/KTAttentionController.h"

#include "common/net/AppConfig.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

KTAttentionController::KTAttentionController(QObject* parent) : kit::ViewController(parent) {}

void KTAttentionController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(240, 241, 243));
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
    auto* title = new kit::Label("关注");
    title->setFrame(QRectF(0, 0, 60, 30));
    title->setTextColor(Qt::white);
    title->setFont(kit::Font::bold(18));
    navigationItem()->setTitleView(title);

    auto* picture = new kit::ImageView(kit::Image::named("atten"));
    // The picture keeps 40 points clear on each side of the screen; on a 375-wide screen it is 295
    // wide and 300 high.
    picture->setFrame(QRectF(40, 20, kit::Screen::mainSize().width() - 80, 300));
    view()->addSubview(picture);

    setUpShuJu();
}

void KTAttentionController::setUpShuJu()
{
    QString token;
    // Without an account the token stays a null QString, and the request is still sent with
    // whatever path tokenPath builds from it.
    if (auto account = KTAccountTool::account())
        token = account->token;
    JXHTTPTool::GET(AppConfig::apiBaseUrl() + "Api/Focus/usermarket/" + JXHTTPTool::tokenPath(token), {}, nullptr,
                    nullptr, nullptr, this);
}

void KTAttentionController::personal()
{
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}
