/*
 * Runs the daily sign-in page. viewDidLoad builds the streak label and the seven day buttons, then
 * loads the sign state. showSign decides which day button is due. A tap sends the sign-in; on
 * success it stores any new level and experience in the account and advances the label. Both
 * requests carry the stored account's token as accesstoken. A failed or non-200 load turns off
 * touches for the page's view.
 */
#include "account/rewards/KTQianDaoViewController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/data/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// An empty token is sent when no account is stored.
QVariantMap tokenParams()
{
    const auto account = KTAccountTool::account();
    return {{QStringLiteral("accesstoken"), account ? account->token : QString()}};
}

} // namespace

KTQianDaoViewController::KTQianDaoViewController(QObject* parent) : kit::ViewController(parent) {}

void KTQianDaoViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    navigationItem()->setRightBarButtonItem(JXBarButtonItem::itemWithTitle(
        QStringLiteral("签到规则"), JXBarButtonItem::Style::Plain, this, [this] { showRules(); }));

    const double width = kit::Screen::mainSize().width();
    auto* label = new kit::Label(QStringLiteral("你已连续签到0天"));
    label->setFrame(QRectF(0, 100, width, 20));
    label->setTextColor(QColor(Qt::gray));
    label->setTextAlignment(Qt::AlignHCenter);
    view()->addSubview(label);
    label_ = label;

    const QStringList titles{"第一天", "第二天", "第三天", "第四天", "第五天", "第六天", "第七天"};
    QJsonArray days;
    for (const QString& t : titles)
        days.append(QJsonObject{{"imageName", "jingyan1"}, {"selecetName", "jingyan"}, {"title", t}});
    auto* clickView = new RWHeaderClickView(QRectF(0, 160, view()->bounds().width(), 250));
    // This controller receives the day taps as the click view's delegate.
    clickView->setDelegate(this);
    clickView->setHeaderKeyValues(days);
    view()->addSubview(clickView);
    clickView_ = clickView;

    loadData();
}

void KTQianDaoViewController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTQianDaoViewController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTQianDaoViewController::back() { dismissViewController(true); }

void KTQianDaoViewController::showRules()
{
    auto alert = std::make_unique<kit::AlertController>(
        QStringLiteral("签到规则"),
        QStringLiteral("1.每日签到奖励100经验值。\n2.连续签到七天，经验值共计700;\n"
                       "从第八天起，签到天数归零，系统从新开始累积，经验值持续增加。"),
        kit::AlertController::Style::Alert);
    alert->addAction(QStringLiteral("返回"), kit::AlertAction::Style::Default);
    present(std::move(alert), true);
}

void KTQianDaoViewController::loadData()
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kGetSignsPath), tokenParams(), nullptr,
        [this](const QJsonValue& reply) {
            // Any code other than 200, or a network error below, leaves every day button
            // untappable until a load succeeds.
            if (JXHTTPTool::replyCode(reply) != 200) {
                view()->setUserInteractionEnabled(false);
                return;
            }
            view()->setUserInteractionEnabled(true);
            showSign(kit::Mapper::fromJson<KTSignModel>(reply.toObject().value("result").toObject()));
        },
        [this](const kit::HttpError&) { view()->setUserInteractionEnabled(false); }, this);
}

int KTQianDaoViewController::weekPosition(qint64 signcount) { return int(signcount % 8); }

void KTQianDaoViewController::showSign(const KTSignModel& model)
{
    label_->setText(QStringLiteral("你已连续签到%1天").arg(model.signcount));
    // The label shows the count's text as sent, while signDay_ keeps it as a number for the tap
    // handler to count up.
    signDay_ = kit::Json::intValue(model.signcount);
    const int position = weekPosition(signDay_);
    // Days before the due one are greyed out. The due one is the only tappable button, and later
    // ones look enabled but ignore touches. With a count of 3, buttons 0–2 are off, 3 is live and
    // 4–6 wait. With a count of 7, all seven are off.
    for (int i = 0; i < 7; ++i) {
        kit::Button* b = clickView_->button(i);
        if (!b)
            continue;
        b->setEnabled(i >= position);
        b->setUserInteractionEnabled(i == position);
    }
}

void KTQianDaoViewController::headerClickviewButtonType(RWHeaderClickView*, kit::Button* button)
{
    // The button may be gone when the answer arrives; the QPointer is then null and the button
    // step is skipped.
    QPointer<kit::Button> tapped = button;
    const QVariantMap params = tokenParams();
    // The token is read at tap time, so the level update below is keyed by the account that signed
    // in, even if another account is stored by the time the answer comes.
    const QString token = params.value(QStringLiteral("accesstoken")).toString();
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kAddSignsPath), params, nullptr,
        [this, tapped, token](const QJsonValue& reply) {
            const qint64 code = JXHTTPTool::replyCode(reply);
            // Code 300 means today is already signed; the page is left unchanged.
            if (code == 300) {
                HUDHelper::showError(QStringLiteral("当前已经签到"));
                return;
            }
            // Other codes are ignored without a message.
            if (code != 200)
                return;
            // A server that tells the new level and points with the sign-in
            // has them stored, so the side menu's badge shows them too.
            const QJsonObject result = reply.toObject().value("result").toObject();
            if (result.contains("gradeid"))
                KTAccountTool::update(token, [&result](KTAccount& a) {
                    a.gradeid = kit::Json::text(result.value("gradeid"));
                    // expervalue is only written together with gradeid.
                    if (result.contains("expervalue"))
                        a.expervalue = kit::Json::text(result.value("expervalue"));
                });
            if (tapped) {
                tapped->setEnabled(false);
                tapped->setUserInteractionEnabled(false);
            }
            // The count goes up by one here without a reload, and the next day's button is not
            // made tappable; only showSign sets which day is due.
            ++signDay_;
            label_->setText(QStringLiteral("你已连续签到%1天").arg(signDay_));
        },
        nullptr, this);
}
