/*
 * Runs the help screen. items() seeds a heading row on first use. viewDidLoad builds the view, the
 * table, the list request and the two bottom buttons, in that order. The list reply appends the
 * server's questions after the heading and reloads the table. Row 0 is the heading and does
 * nothing when tapped; any other row pushes KTHelpDetailController with that row's aautoid. The
 * two buttons open the customer service screen and the feedback screen.
 */
#include "account/settings/KTHelpTableViewController.h"

#include "account/forms/KTAccountForm.h"
#include "account/settings/KTHelpDetailController.h"
#include "account/settings/yijainViewController.h"
#include "common/net/AppConfig.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "common/helpers/ViewFrame.h"
#include "common/helpers/ScreenFactory.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QJsonArray>
#include <QJsonObject>


KTHelpTableViewController::KTHelpTableViewController(QObject* parent) : kit::ViewController(parent) {}

// The itemsMade_ flag, not the list's size, decides seeding, so the heading is added exactly once.
QList<KTHelpModel>& KTHelpTableViewController::items()
{
    if (!itemsMade_) {
        itemsMade_ = true;
        KTHelpModel first;
        first.theme = QStringLiteral("热门问题");
        items_.append(first);
    }
    return items_;
}

void KTHelpTableViewController::viewDidLoad()
{
    setupView();
    // The table is built before the request is made, so tableView_ is set when the reply reloads
    // it.
    setUpTableView();
    loadHotData();
    setUpNextBtn();
}

void KTHelpTableViewController::setupView()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("帮助与反馈"));
}

void KTHelpTableViewController::setUpTableView()
{
    const QSizeF screen = kit::Screen::mainSize();
    auto* table = new kit::TableView(QRectF(0, 0, screen.width(), ViewFrame::belowBar(screen.height() - 120)),
                                     kit::TableView::Style::Plain);
    table->setShowsSeparators(false);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    tableView_ = table;
    table->reloadData();
}

void KTHelpTableViewController::loadHotData()
{
    const auto account = KTAccountTool::account();
    // When nobody is logged in, the token sent is an empty string and the request still goes out.
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kHelpListPath),
        {{QStringLiteral("accesstoken"), account ? account->token : QString()}}, nullptr,
        [this](const QJsonValue& reply) {
            // A reply code other than 200 is ignored, which leaves only the heading row.
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            // Items are appended rather than replaced, so each successful load adds another copy
            // of the list after the heading.
            items().append(kit::Mapper::listFromJson<KTHelpModel>(reply.toObject().value("result").toArray()));
            tableView_->reloadData();
        },
        nullptr, this);
}

void KTHelpTableViewController::setUpNextBtn()
{
    const QSizeF screen = kit::Screen::mainSize();
    // Each button is half the screen wide and 120 tall, so the two sit side by side; on a
    // 375-point screen that is x 0 and x 187.5, each 187.5 wide.
    auto make = [&](const QString& title, const QString& image, double x) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setTitle(title);
        b->setImage(kit::Image::named(image));
        b->setTitleColor(Qt::black);
        b->setFrame(QRectF(x, ViewFrame::belowBar(screen.height() - 150), screen.width() / 2, 120));
        view()->addSubview(b);
        return b;
    };
    kefu_ = make(QStringLiteral("在线客服"), QStringLiteral("slider_help_sever"), 0);
    kefu_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { kefu(); });
    yijian_ = make(QStringLiteral("意见反馈"), QStringLiteral("slider_help_suggest"), screen.width() / 2);
    yijian_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { yijian(); });
}

kit::TableViewCell* KTHelpTableViewController::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    kit::TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("cell"));
    // When no cell is waiting for reuse, a plain one with the same id is made.
    if (!cell)
        cell = new kit::TableViewCell(QStringLiteral("cell"));
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    cell->textLabel()->setText(items().value(indexPath.row).theme);
    cell->textLabel()->setFont(kit::Font::bold(16));
    // The disclosure indicator, on every row but the heading.
    auto* arrow = cell->contentView()->findChild<kit::ImageView*>(QStringLiteral("disclosure"));
    if (!arrow) {
        arrow = new kit::ImageView(kit::Image::named(QStringLiteral("slider_setting_more")));
        arrow->setObjectName(QStringLiteral("disclosure"));
        arrow->setContentMode(kit::ImageView::ContentMode::AspectFit);
        cell->contentView()->addSubview(arrow);
    }
    // The frame is reset on every call because it follows the table's current width.
    arrow->setFrame(QRectF(table->bounds().width() - 30, 20, 20, 20));
    arrow->setViewHidden(indexPath.row == 0);
    return cell;
}

void KTHelpTableViewController::didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    table->deselectRow(indexPath);
    // The heading row opens nothing.
    if (indexPath.row == 0)
        return;
    auto detail = std::make_unique<KTHelpDetailController>();
    detail->setAautoid(items().value(indexPath.row).aautoid);
    navigationController()->push(std::move(detail), true);
}

void KTHelpTableViewController::kefu()
{
    // The factory may return no screen, and then nothing is shown.
    if (std::unique_ptr<kit::ViewController> service = ScreenFactory::create(ScreenFactory::Screen::Service))
        KTAccountForm::presentInNavigation(this, std::move(service));
}

void KTHelpTableViewController::yijian() { navigationController()->push(std::make_unique<yijainViewController>(), false); }
