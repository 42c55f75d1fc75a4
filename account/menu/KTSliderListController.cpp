/*
 * Drives the side menu: a grouped table of five fixed rows under a header built from the stored
 * account, with 设置 and 客服 buttons along the bottom. Most taps on rows, bottom buttons and the
 * header end in presentInNavigation, which builds a screen through ScreenFactory and presents it
 * in a navigation stack. Sharing and going live take their own paths. isLogin reduces the stored
 * account to 1, 2 or 3, and the two gates turn that into either a pass or an error HUD. Reloading
 * the table on each appearance rebuilds the header, so it follows the account of that moment.
 */
#include "account/menu/KTSliderListController.h"

#include "account/forms/KTAccountForm.h"
#include "account/menu/KTSliderBottomBtn.h"
#include "account/menu/KTSliderCell.h"
#include "account/menu/KTSliderHeaderView.h"
#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/widgets/KTShareView.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/data/Json.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Window.h"
#include "platform/services/ShareClient.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Screen = KTSliderListController::Screen;

} // namespace

KTSliderListController::KTSliderListController(QObject* parent) : kit::ViewController(parent) {}

void KTSliderListController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0, 0, 0, 0));
    setupCell();
    setupView();
}

void KTSliderListController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The header shows the account stored at this moment.
    tableView()->reloadData();
}

void KTSliderListController::setupCell()
{
    // The row order here is the order didSelectRow switches on, so moving an entry means moving
    // its case too.
    const QJsonArray items{
        QJsonObject{{"title", "我的账户"}, {"imageName", "slider_mycount"}},
        QJsonObject{{"title", "活动中心"}, {"imageName", "slider_active"}},
        QJsonObject{{"title", "我的等级"}, {"imageName", "slider_mystart"}},
        QJsonObject{{"title", "分享APP"}, {"imageName", "slider_share"}},
        QJsonObject{{"title", "开户"}, {"imageName", "slider_open"}},
    };
    // Each object becomes a KTSliderModel through its schema. setupCell runs before setupView, so
    // the tableView() call below is the one that creates the table.
    lists_ = kit::Mapper::listFromJson<KTSliderModel>(items);
    tableView()->reloadData();
}

kit::TableView* KTSliderListController::tableView()
{
    if (!tableView_) {
        const QSizeF screen = kit::Screen::mainSize();
        // The table is 70% of the screen wide and leaves the bottom 40 points for the two buttons.
        auto* table = new kit::TableView(QRectF(0, 0, screen.width() * 0.7, screen.height() - 40),
                                         kit::TableView::Style::Grouped);
        table->setBackgroundColor(QColor(0, 0, 0, 0));
        table->setShowsSeparators(false);
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
        tableView_ = table;
    }
    return tableView_;
}

void KTSliderListController::setupView()
{
    tableView();
    const QSizeF screen = kit::Screen::mainSize();
    // Each bottom button takes 35% of the screen, so together they span the table's 70%: 设置 at x 0
    // and 客服 at x = width.
    const double width = screen.width() * 0.35;
    auto makeButton = [&](const QString& title, const QString& image, double x) {
        auto* b = new KTSliderBottomBtn;
        b->setTitle(title);
        b->setImage(kit::Image::named(image));
        b->setTitleColor(Qt::white);
        b->setFont(kit::Font::system(16));
        b->setFrame(QRectF(x, screen.height() - 40, width, 40));
        view()->addSubview(b);
        return b;
    };
    // These guards keep a second setupView call from adding duplicate buttons.
    if (!settingButton_) {
        settingButton_ = makeButton(QStringLiteral("设置"), QStringLiteral("slider_setting"), 0);
        settingButton_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { setClick(); });
    }
    if (!severButton_) {
        severButton_ = makeButton(QStringLiteral("客服"), QStringLiteral("slider_customer"), width);
        severButton_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { severClick(); });
    }
}

int KTSliderListController::isLogin() const
{
    const auto account = KTAccountTool::account();
    if (!account)
        return 1;
    const qint64 type = kit::Json::intValue(account->type);
    // Types 2 and 3 are returned as they are; no account, or any other type, gives 1. Type 3 gives
    // 3, and type 0 gives 1.
    return type == 2 || type == 3 ? int(type) : 1;
}

// ---- Table

int KTSliderListController::numberOfRows(kit::TableView*, int) { return int(lists_.size()); }

kit::TableViewCell* KTSliderListController::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    KTSliderCell* cell = KTSliderCell::reuseTableViewCell(table);
    // Rows map one to one onto lists_, whose size numberOfRows reports.
    cell->setModel(lists_.value(indexPath.row));
    return cell;
}

kit::View* KTSliderListController::viewForHeader(kit::TableView*, int)
{
    // Every call makes a fresh header with this as its delegate and the account stored now, which
    // is why each reload shows the current account.
    auto* header = new KTSliderHeaderView(QRectF(0, 0, kit::Screen::mainSize().width() * 0.7, kHeaderHeight));
    header->setDelegate(this);
    header->setAccount(KTAccountTool::account());
    return header;
}

void KTSliderListController::didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    // The row is deselected at once, so it does not stay highlighted. The cases follow the order
    // of the items in setupCell.
    table->deselectRow(indexPath);
    switch (indexPath.row) {
    case 0: myMoneyCount(); break;
    case 1: huodong(); break;
    case 2: dengji(); break;
    case 3: shareApp(); break;
    case 4: kaihu(); break;
    default: break;
    }
}

// ---- Gates and opening

bool KTSliderListController::passesUserGate()
{
    // Wallet, activity and level need type 2. A type-3 account is asked to bind a phone number;
    // anyone else is asked to log in.
    switch (isLogin()) {
    case 2: return true;
    case 3: HUDHelper::showError(QStringLiteral("请先绑定手机号")); return false;
    default: HUDHelper::showError(QStringLiteral("请先登录")); return false;
    }
}

bool KTSliderListController::passesLoginGate()
{
    // This gate is looser than the user gate: types 2 and 3 both pass.
    if (isLogin() == 1) {
        HUDHelper::showError(QStringLiteral("请先登录"));
        return false;
    }
    return true;
}

void KTSliderListController::presentInNavigation(Screen screen)
{
    // A null screen from the factory is skipped without a message.
    if (std::unique_ptr<kit::ViewController> root = ScreenFactory::create(screen))
        KTAccountForm::presentInNavigation(this, std::move(root));
}

void KTSliderListController::openWelcomeLive()
{
    std::unique_ptr<kit::ViewController> screen = ScreenFactory::create(Screen::WelcomeLive);
    if (!screen)
        return;
    // The screen is presented full screen and modally on this controller, not inside a navigation
    // stack.
    screen->setModalPresentationStyle(kit::ViewController::ModalStyle::FullScreen);
    present(std::move(screen), true);
}

void KTSliderListController::myMoneyCount()
{
    if (passesUserGate())
        presentInNavigation(Screen::Wallet);
}

void KTSliderListController::huodong()
{
    if (passesUserGate())
        presentInNavigation(Screen::SignIn);
}

void KTSliderListController::dengji()
{
    if (passesUserGate())
        presentInNavigation(Screen::Level);
}

void KTSliderListController::shareApp()
{
    // The navigation bar is hidden first. If there is no key window, nothing more happens.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true);
    kit::Window* window = kit::Window::keyWindow();
    if (!window)
        return;
    // The share view covers the whole screen on the key window, not on this controller's view. It
    // is told which of QQ and WeChat are installed before fallIcon.
    auto* share = new KTShareView(kit::Screen::mainBounds());
    window->addSubview(share);
    share->setIsHaveQQ(kit::ShareClient::isClientInstalled(kit::ShareClient::Platform::QQ));
    share->setIsHaveWChat(kit::ShareClient::isClientInstalled(kit::ShareClient::Platform::WeChat));
    share->fallIcon();
}

// kaihu and setClick open their screens without a gate, so a guest can reach them.
void KTSliderListController::kaihu() { presentInNavigation(Screen::OpenAccount); }

void KTSliderListController::setClick() { presentInNavigation(Screen::Settings); }

void KTSliderListController::severClick()
{
    if (passesLoginGate())
        presentInNavigation(Screen::Service);
}

void KTSliderListController::sliderHeaderViewDidClickLogin(KTSliderHeaderView*, kit::Button*)
{
    presentInNavigation(Screen::Login);
}

void KTSliderListController::sliderHeaderViewDidClickEdit(KTSliderHeaderView*, kit::Button*)
{
    presentInNavigation(Screen::Info);
}

void KTSliderListController::sliderHeaderViewDidClickLive(KTSliderHeaderView*, kit::Button*)
{
    if (!passesLoginGate())
        return;
    // The token is captured, so the reply updates the record under the token the request was sent
    // with.
    const QString token = KTAccountTool::token();
    QVariantMap params;
    params.insert(QStringLiteral("accesstoken"), token);
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kLiveStatusPath), params, nullptr,
        [this, token](const QJsonValue& reply) {
            // A 300 reply goes straight to attestation. Any other code but 200 is dropped without
            // a message.
            const qint64 code = JXHTTPTool::replyCode(reply);
            if (code == 300) {
                openAttestation();
                return;
            }
            if (code != 200)
                return;
            const QJsonObject result = reply.toObject().value("result").toObject();
            // Status 1 may go live, 2 opens attestation, 3 shows the waiting message, and any
            // other status does nothing.
            switch (kit::Json::intValue(result.value("status"))) {
            case 1: {
                // A host approved since the last login: the record gets its
                // room before the broadcast needs it, when the answer carries
                // the host's fields. Without them, a record that has no room
                // yet gets it only from a new login: the host is asked to
                // log in again rather than go live into no room.
                KTAccountTool::updateAccount(token, result.value("account").toObject());
                // The record is read again after the update, so the room check sees any room the
                // reply brought.
                const auto record = KTAccountTool::account();
                if (!record || record->roomid.isEmpty()) {
                    HUDHelper::showError(QStringLiteral("主播认证已通过，请重新登录后开始直播"));
                    break;
                }
                openWelcomeLive();
                break;
            }
            case 2: openAttestation(); break;
            case 3: HUDHelper::showError(QStringLiteral("信息正在审核，请耐心等待...")); break;
            default: break;
            }
        },
        nullptr, this);
}
