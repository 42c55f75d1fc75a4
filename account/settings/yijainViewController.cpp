/*
 * Builds the feedback form from a placeholder text view, added through creatnav and zhanwei, and a
 * themed submit button, both sized to the screen width. yijian reads the text, refuses an empty
 * one, and posts it to kFeedbackPath under the API base URL. The post carries the account token
 * and the QQ and email contacts from AppConfig. A 200 reply shows a success HUD during a
 * one-second animation and dismisses the screen when it ends. Both reply callbacks are wrapped in
 * kit::guard with this.
 */
#include "account/settings/yijainViewController.h"

#include "account/settings/KTSettingFacebackModel.h"
#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Guard.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/view/Window.h"

#include "common/widgets/BSPlaceholderTextView.h"

yijainViewController::yijainViewController(QObject* parent) : kit::ViewController(parent) {}

void yijainViewController::viewDidLoad()
{
    setTitle(QStringLiteral("意见反馈"));
    view()->setBackgroundColor(QColor(234, 234, 234));
    // creatnav only calls zhanwei, so the text view is added before the button.
    creatnav();
    const double width = kit::Screen::mainSize().width();
    auto* submit = new kit::Button(kit::Button::Type::Custom);
    submit->setTitle(QStringLiteral("提交"));
    submit->setTitleColor(Qt::white);
    // The button sits at y 270, just below the 200-high text view that starts at y 30.
    submit->setFrame(QRectF(20, 270, width - 40, 40));
    submit->setBackgroundColor(ColorExtensions::themeColor());
    submit->setCornerRadius(5);
    submit->setClipsToBounds(true);
    submit->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { yijian(); });
    view()->addSubview(submit);
    submit_ = submit;
    // A touch on the form puts the keyboard away.
    new kit::TapRecognizer(view(), [this](const QPointF&) { kit::TextField::endEditing(view()); });
    kit::TextField::endEditing(view());
}

void yijainViewController::creatnav() { zhanwei(); }

void yijainViewController::zhanwei()
{
    const double width = kit::Screen::mainSize().width();
    auto* text = new BSPlaceholderTextView(QRectF(20, 30, width - 40, 200));
    text->setCornerRadius(10);
    text->setClipsToBounds(true);
    text->setPlaceholderText(QStringLiteral("请留下你的宝贵意见（10-500字）。。。"));
    view()->addSubview(text);
    textView_ = text;
}

QString yijainViewController::text() const
{
    // If textView_ is gone or is not a BSPlaceholderTextView, text() returns an empty string and
    // setText does nothing.
    if (auto* t = qobject_cast<BSPlaceholderTextView*>(textView_.data()))
        return t->text();
    return {};
}

void yijainViewController::setText(const QString& text)
{
    if (auto* t = qobject_cast<BSPlaceholderTextView*>(textView_.data()))
        t->setText(text);
}

void yijainViewController::yijian()
{
    const QString content = text();
    // Only empty text is refused here.
    if (content.isEmpty()) {
        HUDHelper::showError(QStringLiteral("请留下您的宝贵意见"));
        return;
    }
    const auto account = KTAccountTool::account();
    KTSettingFacebackModel model;
    // Without a stored account the token field is sent empty.
    model.accesstoken = account ? account->token : QString();
    model.content = content;
    model.qq = AppConfig::feedbackQQ();
    model.email = AppConfig::feedbackEmail();
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kFeedbackPath),
        kit::Mapper::toJson(model).toVariantMap(), nullptr,
        kit::guard(this,
                   [this](const QJsonValue& reply) {
                       // Any reply code other than 200 counts as a failed submission.
                       if (JXHTTPTool::replyCode(reply) != 200) {
                           HUDHelper::showError(QStringLiteral("提交失败"));
                           return;
                       }
                       // The success HUD is shown from the animation block, and the screen is
                       // dismissed from its completion after 1.0 second.
                       kit::Animation::animate(
                           1.0, [] { HUDHelper::showSuccess(QStringLiteral("意见反馈成功")); },
                           kit::guard(this, [this](bool) { dismissViewController(true); }), this);
                   }),
        kit::guard(this, [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("提交失败")); }), this);
}
