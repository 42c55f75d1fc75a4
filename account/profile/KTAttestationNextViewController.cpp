/*
 * Builds the identity form in code, checks the name, the ID number and the picked card photo, and
 * uploads all three to the server. The photo button opens the shared photo sheet, and the picker
 * delegate stores the encoded photo in data_, which submit then requires. A successful reply
 * updates the stored account. Unless the reply's status is 3, it then dismisses the whole
 * presented navigation flow, so the form and the page before it close together.
 */
#include "account/profile/KTAttestationNextViewController.h"

#include "account/forms/KTAccountForm.h"
#include "account/profile/KTUploadPicture.h"
#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/Json.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/text/TextField.h"

#include <QJsonObject>
#include <QRegularExpression>

KTAttestationNextViewController::KTAttestationNextViewController(QObject* parent) : kit::ViewController(parent) {}

bool KTAttestationNextViewController::isIdNumber(const QString& text)
{
    // Built once. The alternation gives the two lengths, and the last character may be x or X.
    // Example: 17 digits then X is 18 characters and matches; 16 digits then X is 17 characters
    // and does not.
    static const QRegularExpression rule(QStringLiteral("^(\\d{14}|\\d{17})(\\d|[xX])$"));
    // \d would take any script's digits: only 0-9 count.
    for (QChar c : text) {
        if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return rule.match(text).hasMatch();
}

void KTAttestationNextViewController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(238, 238, 238));
    // Layout follows the screen width, not the view's bounds.
    const double w = kit::Screen::mainSize().width();
    const QColor theme = ColorExtensions::themeColor();

    auto* note = new kit::Label(QStringLiteral("* 请您如实填写本人信息，否则驳回认证"));
    note->setFrame(QRectF(20, 0, w - 40, 30));
    note->setFont(kit::Font::system(15));
    note->setTextColor(theme);
    note->setTextAlignment(Qt::AlignHCenter);
    view()->addSubview(note);

    // Adds a 60-point white strip with a 100-point title on the left, a right-aligned field
    // filling the rest up to 10 points from the edge, and a faint separator on its last line;
    // returns the field. It captures by reference, so it is only for use inside this method.
    auto row = [&](double y, const QString& title, const QString& placeholder) {
        auto* strip = new kit::View(QRectF(0, y, w, 60));
        strip->setBackgroundColor(Qt::white);
        auto* label = new kit::Label(title);
        label->setFrame(QRectF(0, 0, 100, 50));
        label->setFont(kit::Font::system(15));
        strip->addSubview(label);
        auto* field = new kit::TextField(QRectF(100, 0, w - 110, 50));
        field->setPlaceholder(placeholder);
        field->setTextAlignment(Qt::AlignRight);
        strip->addSubview(field);
        auto* line = new kit::View(QRectF(5, 59, w - 10, 1));
        line->setBackgroundColor(QColor(128, 128, 128));
        line->setAlpha(0.2);
        strip->addSubview(line);
        view()->addSubview(strip);
        return field;
    };
    // The note takes y 0 to 30, so the two strips stack at 30 and 90 and end at 150, where the
    // upload panel starts.
    name_ = row(30, QStringLiteral("   • 姓名"), QStringLiteral("请填写身份证上的姓名"));
    id_ = row(90, QStringLiteral("   • 身份证号"), QStringLiteral("请填写正确的身份证号"));

    // The panel spans y 150 to 270; the submit button sits below it at 300.
    auto* panel = new kit::View(QRectF(0, 150, w, 120));
    panel->setBackgroundColor(Qt::white);
    auto* upload = new kit::Label(QStringLiteral("   • 上传身份证"));
    upload->setFont(kit::Font::system(15));
    upload->setFrame(QRectF(0, 0, 150, 50));
    panel->addSubview(upload);
    // Adds a theme-colored rule line at the given y, left of the photo button and 130 points
    // narrower than the screen.
    auto rule = [&](const QString& text, double y) {
        auto* l = new kit::Label(text);
        l->setFont(kit::Font::system(15));
        l->setTextColor(theme);
        l->setFrame(QRectF(10, y, w - 130, 20));
        panel->addSubview(l);
    };
    rule(QStringLiteral("* 照片清晰可见，信息完整无缺失"), 70);
    rule(QStringLiteral("* 身份照片真实，严禁经过ps处理"), 90);
    // The square photo button on the right clips to its rounded corners, so the picked photo shows
    // rounded; tapping it opens the photo sheet.
    auto* photo = new kit::Button(kit::Button::Type::Custom);
    photo->setFrame(QRectF(w - 110, 10, 100, 100));
    photo->setBackgroundColor(theme);
    photo->setCornerRadius(10);
    photo->setClipsToBounds(true);
    photo->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { showPhotoSheet(); });
    panel->addSubview(photo);
    button_ = photo;
    view()->addSubview(panel);

    auto* submit = new kit::Button(kit::Button::Type::Custom);
    submit->setTitle(QStringLiteral("提交"));
    submit->setTitleColor(Qt::white);
    submit->setFrame(QRectF(10, 300, w - 20, 50));
    submit->setBackgroundColor(theme);
    submit->setCornerRadius(10);
    submit->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { this->submit(); });
    view()->addSubview(submit);
    submit_ = submit;

    // A touch anywhere on the form puts the keyboard away.
    new kit::TapRecognizer(view(), [this](const QPointF&) { kit::TextField::endEditing(view()); });
}


void KTAttestationNextViewController::showPhotoSheet()
{
    KTAccountForm::showPhotoSheet(this, this, &picker_);
}

void KTAttestationNextViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    kit::ImagePickerController* picker, const kit::ImagePickerInfo& info)
{
    // The edited image wins when the picker supplies one, else the original is used.
    const QImage picked = info.editedImage.isNull() ? info.originalImage : info.editedImage;
    // The button shows the same encoded bytes that will be uploaded, so the preview matches what
    // is sent.
    const QByteArray bytes = KTUploadPicture::data(picked);
    button_->setBackgroundImage(kit::Image::fromData(bytes));
    picker->dismissViewController(true);
    // A non-empty data_ is what submit checks as the card photo; picking again replaces it.
    data_ = bytes;
}

void KTAttestationNextViewController::submit()
{
    // The checks run in order and stop at the first failure, each with its own error message.
    if (name_->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入姓名"));
        return;
    }
    if (!isIdNumber(id_->text())) {
        HUDHelper::showError(QStringLiteral("请输入正确的身份证号码"));
        return;
    }
    if (data_.isEmpty()) {
        HUDHelper::showError(QStringLiteral("请上传身份证"));
        return;
    }
    // The progress HUD stays until one of the two callbacks hides it.
    HUDHelper::showMessage(QStringLiteral("正在上传。。。"));
    const auto account = KTAccountTool::account();
    // Without a stored account the token is an empty string; imgurl carries the encoded photo
    // bytes themselves.
    const QVariantMap params{{QStringLiteral("accesstoken"), account ? account->token : QString()},
                             {QStringLiteral("identitycord"), id_->text()},
                             {QStringLiteral("name"), name_->text()},
                             {QStringLiteral("imgurl"), data_}};
    // The whole flow closes; what was entered goes with it.
    auto closeFlow = kit::guard(this, [this] {
        // The form sits in a navigation controller, and dismissing from that controller's
        // presenter removes the whole stack without animation. If there is no navigation
        // controller or no presenter, nothing closes.
        kit::NavigationController* nav = navigationController();
        kit::ViewController* presenter = nav ? nav->presentingViewController() : nullptr;
        if (presenter)
            presenter->dismissViewController(false);
    });
    // The token read now is captured, so the account update names the account that sent the
    // request.
    const QString token = account ? account->token : QString();
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kUploadPath), params, nullptr,
        [closeFlow, token](const QJsonValue& reply) {
            HUDHelper::hideHUD();
            // A reply code other than 200 leaves the form open with an error.
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(QStringLiteral("上传失败"));
                return;
            }
            // Approved at once: the account becomes a host with its room
            // now, not only at the next login.
            KTAccountTool::updateAccount(token, reply.toObject().value("account").toObject());
            HUDHelper::showSuccess(QStringLiteral("上传成功，正在审核中。。。"));
            // A status of 3 keeps the form open after the success message.
            if (kit::Json::intValue(reply.toObject().value("status")) != 3)
                closeFlow();
        },
        [](const kit::HttpError&) {
            // A network error hides the HUD too, then shows the same failure message.
            HUDHelper::hideHUD();
            HUDHelper::showError(QStringLiteral("上传失败"));
        });
}
