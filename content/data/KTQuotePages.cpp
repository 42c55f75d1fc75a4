/*
 * Builds and runs a paged quote screen. setupscroller creates one child list per page title, and
 * setupContentView adds a paging scroll area. settitle then builds the page-button bar and the
 * column-title row from those children, so the children must exist before either call. A button
 * tap selects that button and scrolls the area to its page, and a finished swipe selects the
 * matching button. In both cases placePage then puts the resting page's view into the area. The
 * selected button is always the disabled one, and the blue underline follows it.
 */
#include "content/data/KTQuotePages.h"

#include "common/widgets/JXBarButtonItem.h"
#include "content/data/zhongjinTableViewController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/lists/TableView.h"

#include <QFontMetricsF>
#include <cmath>

// Nothing is built here; the setup calls in a subclass's viewDidLoad do that work.
KTQuotePages::KTQuotePages(Layout layout, QObject* parent) : kit::ViewController(parent), layout_(std::move(layout)) {}

KTQuotePages::~KTQuotePages()
{
    // The bars may stand on the navigation controller's view: they go with the screen.
    delete titlesView_;
    delete titlesView1_;
}

QColor KTQuotePages::blue() { return kit::Color::rgb(30, 176, 252); }

// Returns the host for the bars: the navigation controller's view when the screen has one, and
// this screen's own view otherwise.
kit::View* KTQuotePages::barParent()
{
    if (kit::NavigationController* nav = navigationController())
        return nav->view();
    return view();
}

void KTQuotePages::setupscroller()
{
    // Child order is page order. Button tag i and content offset i × view width both refer to
    // child i.
    for (const QString& title : layout_.pages) {
        auto* page = new zhongjinTableViewController;
        page->setTitle(title);
        addChildViewController(page);
        page->tableView()->setContentInset(QMarginsF(0, 65, 0, 120));
        page->view(); // the page loads, and sends its request, now
    }
}

QList<kit::Button*> KTQuotePages::pageButtons() const
{
    QList<kit::Button*> out;
    if (!titlesView_)
        return out;
    // The underline is a plain View, so only the page buttons pass the cast, in the order settitle
    // added them.
    for (kit::View* v : titlesView_->subviews()) {
        if (auto* b = qobject_cast<kit::Button*>(v))
            out.append(b);
    }
    return out;
}

void KTQuotePages::settitle()
{
    const double W = kit::Screen::mainSize().width();
    const double V = view()->bounds().width();
    kit::View* navParent = barParent();

    // The first parent depends on columnsOnNavigation, but the step at the end moves the bar onto
    // barParent() in both cases.
    auto* bar = new kit::View(QRectF(0, layout_.titlesY, V, 40));
    bar->setBackgroundColor(kit::Color::whiteColor());
    (layout_.columnsOnNavigation ? navParent : view())->addSubview(bar);
    titlesView_ = bar;

    auto* underline = new kit::View;
    underline->setBackgroundColor(blue());
    // The underline starts at zero width along the bar's bottom 2 points; moveIndicator gives it
    // its width and position.
    underline->setFrame(QRectF(0, bar->frame().height() - 2, 0, 2));
    bar->addSubview(underline);
    indicatorView_ = underline;

    auto* columns = new kit::View(QRectF(0, layout_.columnsY, V, 35));
    columns->setBackgroundColor(kit::Color::gray());
    (layout_.columnsOnNavigation ? navParent : view())->addSubview(columns);
    titlesView1_ = columns;
    // Example for W = 375: each of the last three columns is 58.33 wide. 涨幅 starts at x 195, 涨跌 at
    // 260 and 成交量 at 325.
    const double column = (W - 200) / 3;
    struct Title {
        const char* text;
        double x, width;
    };
    const Title titles[] = {
        {"名称", 10, 40},
        {"最新价", W / 4 + 20, 40},
        {"涨幅", (W - 180) / 3 + 130, column},
        {"涨跌", 2 * (W - 180) / 3 + 130, column},
        {"成交量", (W - 180) + 130, column},
    };
    for (const Title& t : titles) {
        auto* label = new kit::Label(QString::fromUtf8(t.text));
        label->setFont(kit::Font::system(13));
        label->setTextColor(blue());
        label->setFrame(QRectF(t.x, 5, t.width, 30));
        columns->addSubview(label);
        // Only the first label created, "名称", becomes mingCheng_, and only that label can get the
        // gray background.
        if (!mingCheng_) {
            mingCheng_ = label;
            if (layout_.nameOnGray)
                label->setBackgroundColor(kit::Color::gray());
        }
    }

    const int count = int(childViewControllers().size());
    // Example: with 3 pages on a 375-wide bar, each button is 125 wide, and button i starts at x =
    // i × 125. With zero pages no buttons are made.
    const double width = count > 0 ? bar->frame().width() / count : 0;
    for (int i = 0; i < count; ++i) {
        auto* button = new kit::Button(kit::Button::Type::Custom);
        button->setTag(i);
        button->setTitle(childViewControllers().at(i)->title());
        button->setTitleColor(kit::Color::black());
        // A disabled button marks the chosen page, so its title shows blue.
        button->setTitleColor(blue(), kit::Control::Disabled);
        button->setFont(kit::Font::system(14));
        button->setFrame(QRectF(i * width, 0, width, bar->frame().height()));
        button->addAction(this, kit::Control::TouchUpInside,
                          [this](kit::Control* c) { titleClick(static_cast<kit::Button*>(c)); });
        bar->addSubview(button);
        if (i == 0) {
            button->setEnabled(false);
            selectedButton_ = button;
            moveIndicator(button);
        }
    }

    // The bar ends on the navigation controller's view, above the column row.
    if (bar->superview() != navParent)
        navParent->addSubview(bar);
    bar->raise();
}

void KTQuotePages::moveIndicator(kit::Button* button)
{
    if (!indicatorView_ || !button)
        return;
    // Example: a title 28 wide on button 0, whose frame runs 0 to 125, gives an underline from x
    // 48.5 to 76.5, centred on 62.5.
    const double titleWidth = std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->currentTitle()));
    QRectF f = indicatorView_->frame();
    f.setWidth(titleWidth);
    f.moveCenter(QPointF(button->frame().center().x(), f.center().y()));
    indicatorView_->setFrame(f);
}

void KTQuotePages::titleClick(kit::Button* button)
{
    if (!button)
        return;
    titleViewCkick(button);
    if (contentView_) {
        QPointF offset = contentView_->contentOffset();
        // Page i sits at x = i × view width. placePage runs once the animated scroll reports that
        // it has ended.
        offset.setX(button->tag() * view()->bounds().width());
        contentView_->setContentOffset(offset, true);
    }
}

void KTQuotePages::titleViewCkick(kit::Button* button)
{
    if (!button)
        return;
    if (selectedButton_)
        selectedButton_->setEnabled(true);
    button->setEnabled(false);
    selectedButton_ = button;
    QPointer<kit::Button> target(button);
    // Holding the button in a QPointer lets the animation see null if the button is destroyed
    // first; moveIndicator then returns.
    kit::Animation::animate(0.25, [this, target] { moveIndicator(target); });
}

void KTQuotePages::setupContentView()
{
    auto* area = new kit::ScrollView(view()->bounds());
    area->setBackgroundColor(kit::Color::whiteColor());
    area->setPagingEnabled(true);
    area->setBounces(true);
    // The delegate calls back when scrolling ends, and both callbacks lead to placePage.
    area->setDelegate(this);
    view()->addSubview(area);
    contentView_ = area;
    placePage();
}

void KTQuotePages::placePage()
{
    const double V = view()->bounds().width();
    if (!contentView_ || V <= 0)
        return;
    const double x = contentView_->contentOffset().x();
    // Example: offset 750 with width 375 gives index 2. An offset past the last page places
    // nothing.
    const int index = int(x / V);
    const auto pages = childViewControllers();
    if (index < 0 || index >= pages.size())
        return;
    kit::View* page = pages.at(index)->view();
    page->setFrame(QRectF(x, 0, V, view()->bounds().height()));
    contentView_->addSubview(page);
    page->show();
}

void KTQuotePages::scrollViewDidEndScrollingAnimation(kit::ScrollView*) { placePage(); }

void KTQuotePages::scrollViewDidEndDecelerating(kit::ScrollView*)
{
    const double V = view()->bounds().width();
    if (!contentView_ || V <= 0 || !titlesView_)
        return;
    const int index = int(contentView_->contentOffset().x() / V);
    const QList<kit::View*> bar = titlesView_->subviews();
    // The bar's subviews are the underline at 0 followed by the buttons, so page i's button sits
    // at i + 1.
    if (index + 1 >= 1 && index + 1 < bar.size())
        titleViewCkick(qobject_cast<kit::Button*>(bar.at(index + 1)));
    placePage();
}

void KTQuotePages::setupPersonal()
{
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

// Only posts the notification, with no data; whatever listens for it decides what happens.
void KTQuotePages::personal() { kit::NotificationCenter::defaultCenter().post("SLIDERNOTI"); }

void KTQuotePages::setBarsHidden(bool hidden)
{
    for (kit::View* v : {titlesView_.data(), titlesView1_.data()}) {
        if (v)
            v->setViewHidden(hidden);
    }
}

void KTQuotePages::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The bars may sit on a view that other screens share, so they are shown only while this
    // screen is.
    setBarsHidden(false);
}

void KTQuotePages::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    setBarsHidden(true);
}
