/*
 * Builds the quotes centre on KTQuotePages with the four exchange titles and the navigation bar
 * height. viewDidLoad sets the title and a red bar tint, puts a "➕" button on the right, then runs
 * the base setup steps in order. The button opens an XTPopView menu under itself with this
 * controller as its delegate. selectIndexPathRow only logs the chosen row.
 */
#include "content/data/KTMarketController.h"

#include "common/widgets/XTPopView.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"

#include <QDebug>

KTMarketController::KTMarketController(QObject* parent)
    : KTQuotePages(Layout{{QStringLiteral("上期所"), QStringLiteral("郑商所"), QStringLiteral("大商所"),
                           QStringLiteral("中金所")},
                          kit::NavigationBar::kHeight, 100, false, true},
                   parent)
{
}

void KTMarketController::viewDidLoad()
{
    setTitle(QStringLiteral("行情中心"));
    // The tint is set only when the screen sits in a navigation stack.
    if (kit::NavigationController* nav = navigationController())
        nav->navigationBar()->setTintColor(kit::Color::red());

    auto* plus = new kit::Button(kit::Button::Type::Custom);
    plus->setFrame(QRectF(0, 0, 40, 40));
    plus->setTitle(QStringLiteral("➕"));
    plus->addAction(this, kit::Control::TouchUpInside, [this](kit::Control* c) { btnClick(static_cast<kit::Button*>(c)); });
    // Kept weakly, so customBtn() returns null once the button is destroyed.
    customBtn_ = plus;
    navigationItem()->setRightBarButtonItem(new kit::BarButtonItem(plus, this));

    view()->setBackgroundColor(kit::Color::whiteColor());
    // The base steps run in this order: scroller, titles, content, then the bar button.
    setupscroller();
    settitle();
    setupContentView();
    setupPersonal();
}

void KTMarketController::btnClick(kit::Button* button)
{
    if (!button)
        return;
    // Converted to window coordinates, so the menu's x is the button's centre on screen; its y is
    // the button's own frame y plus the bar height.
    const QRectF inWindow = button->convertRectToView(button->bounds(), nullptr);
    auto* pop = new XTPopView(QPointF(inWindow.center().x(), button->frame().y() + kit::NavigationBar::kHeight), 130, 120, 2,
                              kit::Color::whiteColor());
    pop->setDataArray({QStringLiteral("期货"), QStringLiteral("现货"), QStringLiteral("股票")});
    pop->setImages({QStringLiteral("发起群聊"), QStringLiteral("添加朋友"), QStringLiteral("扫一扫")});
    pop->setFontSize(13);
    pop->setRow_height(40);
    pop->setTitleTextColor(kit::Color::black());
    pop->setDelegate(this);
    // Each tap builds a new menu, and popView_ keeps only the newest.
    popView_ = pop;
    pop->popView();
}

// Indexes 0 to 3 each write a debug line; any other index does nothing.
void KTMarketController::selectIndexPathRow(long index)
{
    switch (index) {
    case 0: qDebug().noquote() << "Click 0 ......"; break;
    case 1: qDebug().noquote() << "Clikc 1 ......"; break;
    case 2: qDebug().noquote() << "Clikc 2 ......"; break;
    case 3: qDebug().noquote() << "Clikc 3 ......"; break;
    default: break;
    }
}
