/*
 * Lets the user write a signature in a placeholder text view and submit it through
 * KTProfileUpdate. Empty text is refused before anything is sent. On success the message is shown
 * and the editor dismisses itself. Page views are reported between appear and disappear.
 */
#include "account/profile/KTModifiSignController.h"

#include "account/profile/KTProfileUpdate.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "platform/core/time/Guard.h"
#include "platform/services/Analytics.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/text/TextField.h"

#include "common/widgets/BSPlaceholderTextView.h"

KTModifiSignController::KTModifiSignController(QObject* parent) : kit::ViewController(parent) {}

void KTModifiSignController::viewDidLoad()
{
    setTitle(QStringLiteral("个性签名"));
    view()->setBackgroundColor(QColor(234, 234, 234));
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    const double width = kit::Screen::mainSize().width();
    auto* text = new BSPlaceholderTextView(QRectF(20, 30, width - 40, 200));
    text->setCornerRadius(10);
    text->setClipsToBounds(true);
    text->setPlaceholderText(QStringLiteral("设置个性签名。。。"));
    view()->addSubview(text);
    // text() and setText() reach this view through qobject_cast, so both do nothing once the view
    // is gone.
    textView_ = text;
    auto* button = new kit::Button(kit::Button::Type::Custom);
    button->setTitle(QStringLiteral("提交"));
    button->setTitleColor(Qt::white);
    // The button sits 40 points below the 200-point text view, which starts at y 30.
    button->setFrame(QRectF(20, 270, width - 40, 40));
    button->setBackgroundColor(ColorExtensions::themeColor());
    button->setCornerRadius(5);
    button->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { submit(); });
    view()->addSubview(button);
    submit_ = button;
    // A tap on the view puts the keyboard away.
    new kit::TapRecognizer(view(), [this](const QPointF&) { kit::TextField::endEditing(view()); });
}

void KTModifiSignController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTModifiSignController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

QString KTModifiSignController::text() const
{
    if (auto* t = qobject_cast<BSPlaceholderTextView*>(textView_.data()))
        return t->text();
    return {};
}

void KTModifiSignController::setText(const QString& text)
{
    if (auto* t = qobject_cast<BSPlaceholderTextView*>(textView_.data()))
        t->setText(text);
}

void KTModifiSignController::back() { dismissViewController(true); }

void KTModifiSignController::submit()
{
    // Whitespace counts as text: only an empty string is refused.
    const QString signature = text();
    if (signature.isEmpty()) {
        HUDHelper::showError(QStringLiteral("个性签名不能为空"));
        return;
    }
    // The update is stored whether or not the editor is still open; the
    // success is shown either way, and an open editor closes after it.
    QPointer<KTModifiSignController> self = this;
    KTProfileUpdate::send([signature](KTModifiModel& m) { m.signature = signature; }, [self](bool ok) {
        // A failed update shows nothing here.
        if (!ok)
            return;
        // If the editor is already gone, the message is shown at once and there is nothing to
        // dismiss.
        if (!self) {
            HUDHelper::showSuccess(QStringLiteral("设置成功"));
            return;
        }
        // Otherwise the message is shown inside a 2-second animation, and its completion dismisses
        // the editor, guarded by the editor itself.
        kit::Animation::animate(
            2.0, [] { HUDHelper::showSuccess(QStringLiteral("设置成功")); },
            kit::guard(self.data(), [s = self.data()](bool) { s->dismissViewController(true); }), self.data());
    });
}
