#include "content/home/KTKaiHuViewController.h"

#include "common/widgets/JXBarButtonItem.h"
#include "platform/services/Analytics.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/view/View.h"

#include <QEvent>

namespace {
constexpr const char* kPageName = "KTKaiHuViewController";
constexpr double kBarsHeight = kit::NavigationBar::kHeight;
}

KTKaiHuViewController::KTKaiHuViewController(QObject* parent) : kit::ViewController(parent) {}

void KTKaiHuViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setTitle(QStringLiteral("开户"));
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("navigative_back", "navigative_back", this, [this] { back(); }));
    auto* picture = new kit::ImageView(kit::Image::named("kaihu1"));
    const QRectF bounds = view()->bounds();
    picture->setFrame(QRectF(0, 0, bounds.width(), bounds.height() - kBarsHeight));
    picture->setUserInteractionEnabled(true);
    view()->addSubview(picture);
    picture_ = picture;
    // Touches that begin anywhere on the page, the picture's included (it
    // passes them on to the page's view).
    view()->installEventFilter(this);
}

bool KTKaiHuViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: the view sends events while it is being
    // destroyed, when it can no longer be read as a view.
    if (event->type() == QEvent::MouseButtonPress && watched == view())
        touchesBegan();
    return kit::ViewController::eventFilter(watched, event);
}

void KTKaiHuViewController::touchesBegan()
{
    // Refused while another presentation runs: that touch shows nothing.
    auto alert = std::make_unique<kit::AlertController>(QStringLiteral("提示"), QStringLiteral("敬请期待"),
                                                        kit::AlertController::Style::Alert);
    alert->addAction(QStringLiteral("返回"), kit::AlertAction::Style::Cancel);
    present(std::move(alert), true);
}

void KTKaiHuViewController::back() { dismissViewController(false); }

void KTKaiHuViewController::pop() { dismissViewController(false); }

void KTKaiHuViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView(kPageName);
}

void KTKaiHuViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView(kPageName);
}
