/*
 * Shows the level page. viewDidLoad lays out the picture and the still empty badge, then asks the
 * server for the grade. show then fills the badge, adds the progress bar and three labels, and
 * writes the server's level into the stored account. Only an account of type 2 is shown its real
 * level; any other is shown level 0 with level 1 next. Analytics page views begin and end as the
 * page appears and disappears.
 */
#include "account/rewards/KTDengjiViewController.h"

#include "common/net/AppConfig.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "common/widgets/LXGradientProcessView.h"
#include "platform/core/data/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

KTDengjiViewController::KTDengjiViewController(QObject* parent) : kit::ViewController(parent) {}

void KTDengjiViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("我的等级"));
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    const double width = kit::Screen::mainSize().width();
    auto* picture = new kit::ImageView(kit::Image::named(QStringLiteral("dengji22")));
    picture->setFrame(QRectF(20, 40, width - 40, 250));
    view()->addSubview(picture);
    auto* badge = new kit::Label;
    // The 100-wide badge is centred: on a 375-wide screen it starts at x 137.5.
    badge->setFrame(QRectF(width / 2 - 50, 168, 100, 40));
    badge->setBackgroundColor(QColor(254, 95, 92));
    badge->setTextAlignment(Qt::AlignHCenter);
    view()->addSubview(badge);
    lab_ = badge;
    // The badge stays empty until show fills it.
    loadData();
}

void KTDengjiViewController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTDengjiViewController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTDengjiViewController::back() { dismissViewController(false); }

void KTDengjiViewController::loadData()
{
    // With no stored account, the path carries an empty token.
    const auto account = KTAccountTool::account();
    // The token is one path segment, escaped.
    const QString url = AppConfig::apiBaseUrl() + QStringLiteral("Api/User/getgrade/")
        + JXHTTPTool::tokenPath(account ? account->token : QString());
    JXHTTPTool::GET(
        url, {}, nullptr, [this](const QJsonValue& reply) { show(reply.toObject()); }, nullptr, this);
}

double KTDengjiViewController::percentFromBfb(const QJsonValue& bfb)
{
    return QString::number(kit::Json::doubleValue(bfb) * 100, 'f', 2).toDouble();
}

void KTDengjiViewController::show(const QJsonObject& reply)
{
    // Every reply is kept in dic_, even one whose msg is not "success"; such a reply leaves the
    // page without a bar or labels.
    dic_ = reply;
    if (reply.value("msg").toString() != QLatin1String("success"))
        return;
    const QJsonObject result = reply.value("result").toObject();
    const double width = kit::Screen::mainSize().width();
    lab_->setTextColor(QColor(Qt::gray));
    lab_->setFont(kit::Font::system(20));

    auto* bar = new LXGradientProcessView(QRectF(20, 300, width - 60, 45));
    bar->setPercent(0);
    view()->addSubview(bar);
    processView_ = bar;
    auto makeLabel = [this](const QRectF& frame, Qt::Alignment align) {
        auto* l = new kit::Label;
        l->setFrame(frame);
        l->setTextColor(QColor(Qt::gray));
        l->setTextAlignment(align);
        view()->addSubview(l);
        return l;
    };
    left_ = makeLabel(QRectF(20, 370, 80, 20), Qt::AlignLeft);
    middle_ = makeLabel(QRectF(100, 370, width - 200, 20), Qt::AlignHCenter);
    right_ = makeLabel(QRectF(width - 100, 370, 80, 20), Qt::AlignRight);
    middle_->setText(QStringLiteral("还差%1经验").arg(kit::Json::text(result.value("syjyz"))));
    // A bfb of 0.5 becomes 50.00, and that value is what the bar is given.
    bar->setPercent(percentFromBfb(result.value("bfb")));

    const auto account = KTAccountTool::account();
    // Only an account of type 2 gets the server's level; no account, or any other type, gets the
    // fixed LV 0 and LV 1 texts.
    const bool user = account && kit::Json::intValue(account->type) == 2;
    const QString grade = kit::Json::text(result.value("gradeid"));
    // The side menu's badge shows the stored level: it takes the server's.
    if (user && account->gradeid != grade)
        KTAccountTool::update(account->token, [&grade](KTAccount& a) { a.gradeid = grade; });
    lab_->setText(user ? QStringLiteral("LV %1").arg(grade) : QStringLiteral(" LV 0"));
    left_->setText(user ? QStringLiteral(" LV %1").arg(grade) : QStringLiteral(" LV 0"));
    // The next level is the grade plus one: a gradeid of "3" gives " LV 3" on the left and " LV 4"
    // on the right.
    right_->setText(user ? QStringLiteral(" LV %1").arg(kit::Json::intValue(result.value("gradeid")) + 1)
                         : QStringLiteral(" LV 1"));
}
