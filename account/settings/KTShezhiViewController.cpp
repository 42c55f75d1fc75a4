/*
 * Builds the settings screen as a four-section table whose titles come from array_, while the
 * header fixes the counts at 1, 1, 2 and 1 rows to match. viewDidLoad adds the back button and
 * then the table. cellForRow styles each section differently and, for the cache row, measures the
 * image cache folder again on every call. didSelectRow sends each section to account security,
 * cache clearing, help or about, or log-out. Appearing and disappearing open and close an
 * analytics page view under kPageName.
 */
#include "account/settings/KTShezhiViewController.h"

#include "account/settings/KTAboutTableViewController.h"
#include "account/forms/KTAccountForm.h"
#include "account/settings/KTHelpTableViewController.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/account/KTAccountTool.h"
#include "common/account/KTGuestAccount.h"
#include "common/helpers/ScreenFactory.h"
#include "platform/core/data/Json.h"
#include "platform/net/ImageCache.h"
#include "platform/services/Analytics.h"
#include "platform/services/Messaging.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Window.h"

#include <QDirIterator>
#include <QFileInfo>

KTShezhiViewController::KTShezhiViewController(QObject* parent) : kit::ViewController(parent) {}

void KTShezhiViewController::viewDidLoad()
{
    setupBack();
    setUpTableView();
}

void KTShezhiViewController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTShezhiViewController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTShezhiViewController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
}

void KTShezhiViewController::setUpTableView()
{
    setTitle(QStringLiteral("设置"));
    // array_ must keep the shape that numberOfSections and numberOfRows hardcode (four sections,
    // two rows in section 2), because cellForRow reads titles by section and row; QList::value
    // gives an empty title rather than failing if the two shapes drift apart.
    array_ = {{QStringLiteral("账号与安全")},
              {QStringLiteral("清除缓存")},
              {QStringLiteral("帮助与反馈"), QStringLiteral("关于我们")},
              {QStringLiteral("退出登录")}};
    auto* table = KTAccountForm::screenTable(this, this, this);
    // Every row is dequeued under the identifier "cell", so this factory is what creates each
    // KTShezhiTableViewCell.
    table->registerCell(QStringLiteral("cell"), [](const QString& id) { return new KTShezhiTableViewCell(id); });
    // tableView_ is a QPointer, so the clearDisk callback can tell whether the table still exists
    // before reloading it.
    tableView_ = table;
    table->reloadData();
}

void KTShezhiViewController::back() { dismissViewController(false); }

// Walks the image cache's disk folder recursively, hidden entries included, and adds up the sizes
// of regular files only; directories are listed but add nothing. Each file is turned into
// megabytes before it is added: a 524288-byte file adds 0.5 and a 1048576-byte file adds 1.0. An
// empty or missing folder gives 0.
float KTShezhiViewController::checkTmpSize()
{
    float total = 0;
    QDirIterator it(kit::ImageCache::shared()->diskFolder(),
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isFile())
            total = float(double(total) + double(info.size()) / 1024 / 1024);
    }
    return total;
}

kit::TableViewCell* KTShezhiViewController::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<KTShezhiTableViewCell*>(table->dequeueReusableCell(QStringLiteral("cell")));
    cell->setTitle(array_.value(indexPath.section).value(indexPath.row));
    // Sections 0 and 2 (account, help, about) show the disclosure picture, section 1 shows the
    // measured size, and section 3 (log-out) centres its label.
    switch (indexPath.section) {
    case 0:
    case 2:
        cell->setMoreImage(true);
        cell->setCenterLabel(false);
        break;
    case 1:
        cell->setMoreImage(false);
        cell->setCenterLabel(false);
        // The size is measured afresh on each cell request, so a reload after clearing shows the
        // new size; two decimals are kept, so 1.5 megabytes shows as "1.50M".
        cell->setSizeTitle(QString::asprintf("%.2fM", double(checkTmpSize())));
        break;
    default:
        cell->setMoreImage(false);
        cell->setCenterLabel(true);
        break;
    }
    return cell;
}

void KTShezhiViewController::didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    table->deselectRow(indexPath);
    switch (indexPath.section) {
    case 0: {
        // A missing account counts as type 0, so account security opens only for types 2 and 3;
        // every other type, 1 included, gets the log-in prompt.
        const auto account = KTAccountTool::account();
        const qint64 type = account ? kit::Json::intValue(account->type) : 0;
        if (type != 2 && type != 3) {
            HUDHelper::showError(QStringLiteral("请先登录"));
            return;
        }
        // If the factory returns no screen, the tap ends here without pushing anything.
        if (std::unique_ptr<kit::ViewController> screen = ScreenFactory::create(ScreenFactory::Screen::AccountSecurity))
            navigationController()->push(std::move(screen), false);
        return;
    }
    case 1: clearCache(); return;
    case 2:
        // Row 0 pushes help with animation; any other row pushes about without it.
        if (indexPath.row == 0)
            navigationController()->push(std::make_unique<KTHelpTableViewController>(), true);
        else
            navigationController()->push(std::make_unique<KTAboutTableViewController>(), false);
        return;
    // Section 3, and any section past it, logs out.
    default: logout(); return;
    }
}

void KTShezhiViewController::clearCache()
{
    // The HUD reports the size measured before clearing, because checkTmpSize runs here ahead of
    // clearDisk. It takes no touches and removes itself once hidden.
    kit::ProgressHUD* hud = kit::ProgressHUD::showHUDAddedTo(view(), true);
    hud->setMode(kit::ProgressHUD::Mode::Text);
    hud->setColor(QColor(85, 85, 85, int(255 * 0.8)));
    hud->setLabelText(QString::asprintf("清理内存%.2fM", double(checkTmpSize())));
    hud->setUserInteractionEnabled(false);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.0);
    // The size shown afterwards is measured once the folder has been cleared.
    kit::ImageCache::shared()->clearDisk(this, [this] {
        if (tableView_)
            tableView_->reloadData();
    });
}

void KTShezhiViewController::logout()
{
    const auto account = KTAccountTool::account();
    // Only type "1" is refused as not logged in; with no account at all the check passes and
    // log-out still runs.
    if (account && account->type == QLatin1String("1")) {
        HUDHelper::showError(QStringLiteral("未登录"));
        return;
    }
    // Logged out the way start-up does: the old account goes, a guest account
    // is fetched (and fetched again until one is stored), and success is
    // shown once it is stored. The fetch lives with the window, not with
    // this screen, which closes at once. The account's customer-service
    // session ends here, on this device, whatever the service answers
    // later: nothing else would end it before another account's login.
    KTAccountTool::removeAccount();
    kit::Messaging::logout();
    kit::Window* window = kit::Window::keyWindow();
    // A KTGuestAccount that is a direct child of the key window is reused, so repeated log-outs
    // share one fetcher and its two connections are made only when it is first created. With no
    // key window, a parentless one is created.
    KTGuestAccount* guest = window ? window->findChild<KTGuestAccount*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!guest) {
        guest = new KTGuestAccount(window);
        QObject::connect(guest, &KTGuestAccount::stored, guest,
                         [] { HUDHelper::showSuccess(QStringLiteral("退出成功")); });
        // The error HUD shows only on the first failure, so repeated failed fetches do not stack
        // messages.
        QObject::connect(guest, &KTGuestAccount::failed, guest, [](int failures) {
            if (failures == 1)
                HUDHelper::showError(QStringLiteral("请求数据失败"));
        });
    }
    guest->fetch();
    // The screen closes at once, without waiting for the fetch to finish.
    dismissViewController(true);
}
