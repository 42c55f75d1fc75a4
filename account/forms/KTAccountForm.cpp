/*
 * Builds the controls and flows that several account screens share: preset text fields and
 * buttons, a table over a whole view, a photo source sheet, modal presentation inside a navigation
 * controller and the close of a two-step flow. roundedField, mainButton, codeButton and
 * themeButton return a new control that is not yet in any view, and the caller adds it.
 * addBindingHint and screenTable add their result to the view themselves. The photo sheet's
 * actions and the two-step close wrap their callbacks with kit::guard bound to the screen.
 */
#include "account/forms/KTAccountForm.h"

#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXTimerButton.h"
#include "common/helpers/XHImage.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/core/time/Guard.h"
#include "platform/media/library/ImagePickerController.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

namespace KTAccountForm {

kit::TextField* roundedField(const QString& placeholder, kit::TextFieldDelegate* delegate, bool secure)
{
    auto* f = new kit::TextField;
    f->setPlaceholder(placeholder);
    f->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    f->setClearButtonMode(kit::TextField::ClearButtonMode::WhileEditing);
    f->setTextAlignment(Qt::AlignLeft);
    f->setBackgroundColor(Qt::white);
    // The flag only masks the typed text; the two-password screens pass true for both fields.
    f->setSecureTextEntry(secure);
    f->setDelegate(delegate);
    return f;
}

kit::Button* mainButton(const QString& title, double cornerRadius)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setFont(kit::Font::system(16));
    b->setBackgroundImage(XHImage::resizedImage(QStringLiteral("nav")));
    b->setCornerRadius(cornerRadius);
    // Clipping keeps the stretched "nav" picture inside the rounded corners.
    b->setClipsToBounds(true);
    return b;
}

JXTimerButton* codeButton(const QString& title, double fontSize)
{
    auto* b = new JXTimerButton;
    b->setBackgroundColor(theme());
    b->setCornerRadius(5);
    b->setClipsToBounds(true);
    b->setTitle(title);
    b->setFont(kit::Font::system(fontSize));
    return b;
}

kit::Button* themeButton(const QString& title)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setBackgroundColor(theme());
    b->setCornerRadius(5);
    b->setClipsToBounds(true);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    return b;
}

kit::Label* addBindingHint(kit::View* view)
{
    auto* hint = new kit::Label(QStringLiteral("绑定手机号可以增强账号安全性"));
    hint->setTextColor(Qt::gray);
    // The hint spans the screen width less 10 points on each side and starts 30 points down: a
    // 375-point-wide screen gives it a width of 355.
    hint->setFrame(QRectF(10, 30, kit::Screen::mainSize().width() - 20, 30));
    view->addSubview(hint);
    return hint;
}

kit::TableView* screenTable(kit::ViewController* screen, kit::TableViewDataSource* dataSource,
                            kit::TableViewDelegate* delegate)
{
    kit::View* view = screen->view();
    // The table starts at the view's current bounds; the connection below keeps it matching
    // whenever the view's frame changes.
    auto* table = new kit::TableView(view->bounds(), kit::TableView::Style::Plain);
    table->setShowsSeparators(false);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    view->addSubview(table);
    // The table is the connection's context, so the resize handler stops running once the table is
    // destroyed.
    QObject::connect(view, &kit::View::frameChanged, table, [view, table] { table->setFrame(view->bounds()); });
    return table;
}

void showPhotoSheet(kit::ViewController* screen, kit::ImagePickerControllerDelegate* delegate,
                    QPointer<kit::ImagePickerController>* shown)
{
    using Action = kit::AlertAction;
    using Source = kit::ImagePickerController::SourceType;
    auto sheet = std::make_unique<kit::AlertController>(QString(), QString(), kit::AlertController::Style::ActionSheet);
    // Both sources share this: it waits for the current transition through afterTransition, then
    // builds the picker with that source and presents it from the screen.
    auto open = [screen, delegate, shown](Source type) {
        screen->afterTransition([screen, delegate, shown, type] {
            auto picker = std::make_unique<kit::ImagePickerController>();
            picker->setAllowsEditing(true);
            picker->setDelegate(delegate);
            picker->setSourceType(type);
            *shown = picker.get();
            screen->present(std::move(picker), true);
        });
    };
    sheet->addAction(QStringLiteral("相机"), Action::Style::Default, kit::guard(screen, [screen, open](Action*) {
        // Without a camera, no picker is made; an apology alert is presented after the transition
        // instead.
        if (kit::ImagePickerController::isSourceTypeAvailable(Source::Camera)) {
            open(Source::Camera);
            return;
        }
        screen->afterTransition([screen] {
            auto alert = std::make_unique<kit::AlertController>(
                QStringLiteral("对不起"), QStringLiteral("手机暂不支持"), kit::AlertController::Style::Alert);
            alert->addAction(QStringLiteral("取消"), Action::Style::Cancel);
            screen->present(std::move(alert), true);
        });
    }));
    sheet->addAction(QStringLiteral("从相册中选择"), Action::Style::Default,
                     kit::guard(screen, [open](Action*) { open(Source::PhotoLibrary); }));
    sheet->addAction(QStringLiteral("取消"), Action::Style::Cancel);
    // The sheet goes to the screen. The action lambdas hold only copies of raw pointers, not the
    // sheet.
    screen->present(std::move(sheet), true);
}

void presentInNavigation(kit::ViewController* presenter, std::unique_ptr<kit::ViewController> screen)
{
    // release hands the screen to the navigation controller as its root, and the navigation
    // controller goes to the presenter.
    presenter->present(std::make_unique<XHNavigationController>(screen.release()), false);
}

void closeBothSteps(kit::ViewController* secondStep, const QString& message)
{
    // The 1.0-second animation only shows the HUD message; the dismissal waits for its completion.
    kit::Animation::animate(
        1.0, [message] { HUDHelper::showSuccess(message); },
        kit::guard(secondStep, [secondStep](bool) {
            kit::ViewController* firstNav = secondStep->presentingViewController();
            // If the second step is no longer presented by anything, nothing is hidden or
            // dismissed.
            if (!firstNav)
                return;
            kit::ViewController* below = firstNav->presentingViewController();
            // The first step's navigation controller goes invisible first. Dismissing from its own
            // presenter then removes both steps in one non-animated call.
            firstNav->view()->setAlpha(0);
            if (below)
                below->dismissViewController(false);
        }),
        secondStep);
}

} // namespace KTAccountForm
