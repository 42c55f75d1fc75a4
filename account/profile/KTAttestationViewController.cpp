/*
 * Shows the conditions picture and a theme-colored "已阅读" button that pushes the identity form onto
 * the current navigation stack. The back item dismisses this page without animation.
 */
#include "account/profile/KTAttestationViewController.h"

#include "account/profile/KTAttestationNextViewController.h"
#include "common/helpers/ColorExtensions.h"
#include "common/widgets/JXBarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

KTAttestationViewController::KTAttestationViewController(QObject* parent) : kit::ViewController(parent) {}

void KTAttestationViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    const QSizeF screen = kit::Screen::mainSize();
    auto* picture = new kit::ImageView(kit::Image::named(QStringLiteral("renzheng1")));
    // The picture fills the width less 20-point margins and the screen height less 200, fitted
    // without cropping.
    picture->setFrame(QRectF(20, 0, screen.width() - 40, screen.height() - 200));
    picture->setContentMode(kit::ImageView::ContentMode::AspectFit);
    view()->addSubview(picture);
    picture_ = picture;
    auto* read = new kit::Button(kit::Button::Type::Custom);
    read->setTitle(QStringLiteral("已阅读"));
    read->setTitleColor(Qt::white);
    read->setBackgroundColor(ColorExtensions::themeColor());
    read->setCornerRadius(10);
    read->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { next(); });
    view()->addSubview(read);
    read_ = read;
    // The button sits 164 points above the view's bottom. It is placed now and again on every
    // frame change, since the view's height may differ from the screen's. The button is the
    // connection's context, so the link ends with it.
    auto place = [this, screen] { read_->setFrame(QRectF(10, view()->bounds().height() - 164, screen.width() - 20, 50)); };
    place();
    connect(view(), &kit::View::frameChanged, read, place);
}

void KTAttestationViewController::next()
{
    // Without a navigation controller the tap does nothing; otherwise a new form is pushed each
    // time, unanimated.
    if (auto* nav = navigationController())
        nav->push(std::make_unique<KTAttestationNextViewController>(), false);
}

void KTAttestationViewController::back() { dismissViewController(false); }
