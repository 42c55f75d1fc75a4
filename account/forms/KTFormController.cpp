/*
 * Implements the shared form base and the two-password screen built on it. KTFormController counts
 * page views under the name given at construction, wires up the back item and the background tap,
 * and lazily makes each field or button into a QPointer slot owned by the subclass, adding it to
 * the view once. post sends to the API base URL plus a path and passes only the reply's code to
 * the caller. KTPasswordPairController makes its three controls in viewDidLoad before
 * followLayout, because layout dereferences all three slots.
 */
#include "account/forms/KTFormController.h"

#include "account/forms/KTAccountForm.h"
#include "common/net/AppConfig.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/widgets/JXTimerButton.h"
#include "common/account/KTAccountTool.h"
#include "platform/services/Analytics.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/view/TapRecognizer.h"

// Only the pointer is kept, so pageName must outlive the screen; a string literal does.
KTFormController::KTFormController(const char* pageName, QObject* parent)
    : kit::ViewController(parent)
    , pageName_(pageName)
{
}

// Begin and end use the same name, so each appearance is paired with its disappearance in the page
// count.
void KTFormController::viewWillAppear(bool) { kit::Analytics::beginPageView(QString::fromLatin1(pageName_)); }
void KTFormController::viewWillDisappear(bool) { kit::Analytics::endPageView(QString::fromLatin1(pageName_)); }

void KTFormController::addBackItem()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
}

void KTFormController::setUpForm(const QString& title, const QColor& background)
{
    setTitle(title);
    view()->setBackgroundColor(background);
    // The recogniser is not stored here; its tap anywhere on the view ends editing through
    // tapClick.
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
}

void KTFormController::followLayout()
{
    // The first layout runs at once, so the controls have frames before any size change happens.
    layout();
    connect(view(), &kit::View::frameChanged, this, &KTFormController::layout);
}

kit::TextField* KTFormController::formField(QPointer<kit::TextField>& slot, const QString& placeholder, bool secure)
{
    // An empty slot, or one whose field has been destroyed, gets a new field. A live one is
    // returned untouched, so the placeholder and secure flag apply only the first time.
    if (!slot) {
        slot = KTAccountForm::roundedField(placeholder, this, secure);
        view()->addSubview(slot);
    }
    return slot;
}

kit::Button* KTFormController::formButton(QPointer<kit::Button>& slot, const QString& title, double cornerRadius,
                                          std::function<void()> action)
{
    if (!slot) {
        auto* b = KTAccountForm::mainButton(title, cornerRadius);
        // The action is moved into the control's handler, with this screen as the handler's
        // context.
        b->addAction(this, kit::Control::TouchUpInside, [action = std::move(action)](kit::Control*) { action(); });
        view()->addSubview(b);
        slot = b;
    }
    return slot;
}

JXTimerButton* KTFormController::formCodeButton(QPointer<JXTimerButton>& slot, JXTimerButtonDelegate* delegate)
{
    if (!slot) {
        // Every code button starts with the same title and a 13-point font; only the delegate
        // differs.
        auto* b = KTAccountForm::codeButton(QStringLiteral("发送短信验证码"), 13);
        b->setDelegate(delegate);
        view()->addSubview(b);
        slot = b;
    }
    return slot;
}

void KTFormController::back() { dismissViewController(true); }

void KTFormController::tapClick() { kit::TextField::endEditing(view()); }

bool KTFormController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

QString KTFormController::accessToken()
{
    return KTAccountTool::token();
}

void KTFormController::post(const char* path, const QVariantMap& params, std::function<void(qint64 code)> onCode,
                            JXHTTPTool::Failure failure)
{
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(path), params, nullptr,
        [onCode = std::move(onCode)](const QJsonValue& reply) { onCode(JXHTTPTool::replyCode(reply)); },
        std::move(failure), this);
}

KTPasswordPairController::KTPasswordPairController(const char* pageName, Texts texts, QObject* parent)
    : KTFormController(pageName, parent), texts_(std::move(texts))
{
}

void KTPasswordPairController::viewDidLoad()
{
    setUpForm(texts_.title, texts_.background);
    addBackItem();
    phoneTextField();
    pwdTextField();
    loginButton();
    followLayout();
}

kit::TextField* KTPasswordPairController::phoneTextField()
{
    return formField(phoneTextField_, texts_.firstPlaceholder, true);
}

kit::TextField* KTPasswordPairController::pwdTextField()
{
    return formField(pwdTextField_, texts_.secondPlaceholder, true);
}

kit::Button* KTPasswordPairController::loginButton()
{
    return formButton(loginButton_, QStringLiteral("确认"), 5, [this] { loginBtnClick(); });
}

void KTPasswordPairController::layout()
{
    // Controls span the width less 20 points on each side, never negative: a 375-point view gives
    // 335, and a 30-point view gives 0.
    const double inner = qMax(0.0, view()->bounds().width() - 40);
    // Rows start at y 40 and are 60 points apart: fields at 40 and 100, the button at 160, each 40
    // points high.
    phoneTextField_->setFrame(QRectF(20, 40, inner, 40));
    pwdTextField_->setFrame(QRectF(20, 100, inner, 40));
    loginButton_->setFrame(QRectF(20, 160, inner, 40));
}
