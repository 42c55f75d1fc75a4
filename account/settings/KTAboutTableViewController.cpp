#include "account/settings/KTAboutTableViewController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "common/helpers/ViewFrame.h"
#include "platform/core/system/Owned.h"
#include "common/helpers/ScreenFactory.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

KTAboutTableViewController::KTAboutTableViewController(QObject* parent) : kit::ViewController(parent) {}

void KTAboutTableViewController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(246, 244, 245));
    setTitle(QStringLiteral("关于我们"));
    const QSizeF screen = kit::Screen::mainSize();
    const double w = screen.width();
    const double h = screen.height();

    auto* header = new kit::View(QRectF(0, 0, w, 200));
    auto* picture = new kit::ImageView(kit::Image::named(QStringLiteral("about1")));
    // The 120-wide picture is centred: on a 375-wide screen it starts at x 127.5.
    picture->setFrame(QRectF(w / 2 - 60, 40, 120, 120));
    header->addSubview(picture);
    view()->addSubview(header);

    // Every label spans the full width and is 40 high; only the text, top and font size differ.
    auto label = [&](const QString& text, double y, double size) {
        auto* l = new kit::Label(text);
        l->setFrame(QRectF(0, y, w, 40));
        l->setTextColor(QColor(Qt::gray));
        l->setFont(kit::Font::system(size));
        l->setTextAlignment(Qt::AlignHCenter);
        view()->addSubview(l);
        return l;
    };
    name_ = label(QStringLiteral("Veltora"), 180, 30);
    label2_ = label(QStringLiteral("当前版本：V 1.0.0"), 230, 15);
    // The links and the copyright line keep their distance from the screen's
    // bottom edge; this view starts below the navigation bar.
    copyright_ = label(QStringLiteral("Copyright © Veltora 版权所有"), ViewFrame::belowBar(h - 150), 15);

    // path points at one of the class's static strings, so the captured pointer stays valid for
    // every later tap.
    auto link = [&](const QString& title, double y, const char* path) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setTitle(title);
        b->setTitleColor(ColorExtensions::themeColor());
        b->setFont(kit::Font::system(15));
        b->setFrame(QRectF(0, y, w, 40));
        b->addAction(this, kit::Control::TouchUpInside, [this, path](kit::Control*) { openPage(QLatin1String(path)); });
        view()->addSubview(b);
        return b;
    };
    terms_ = link(QStringLiteral("使用条款及隐私政策"), ViewFrame::belowBar(h - 190), kUserAgreementPath);
    disclaimer_ = link(QStringLiteral("免责声明"), ViewFrame::belowBar(h - 120), kDisclaimerPath);

    const auto account = KTAccountTool::account();
    // The token is a path segment followed by a fixed version type; with no account, it is empty.
    const QString url = AppConfig::apiBaseUrl() + QLatin1String(kAboutPath)
        + JXHTTPTool::tokenPath(account ? account->token : QString()) + QStringLiteral("/versiontype/2");
    JXHTTPTool::GET(
        url, {}, nullptr,
        [this](const QJsonValue& reply) {
            // On any other code, or on a network failure, reply_ keeps its previous value.
            if (JXHTTPTool::replyCode(reply) == 200)
                reply_ = reply;
        },
        nullptr, this);
}

void KTAboutTableViewController::openPage(const QString& path)
{
    // When the factory gives no page, nothing is presented; otherwise the page opens without
    // animation.
    if (std::unique_ptr<kit::ViewController> page = ScreenFactory::createWebPage(AppConfig::apiBaseUrl() + path))
        present(std::move(page), false);
}
