/*
 * Runs the pre-live screen: the host types a title, picks one of four topic tags and taps "开始直播".
 * backClick checks the title, shareThird needs a share target to be selected, and startPlay sends
 * the go-live request. On a 200 reply, startPlay presents the broadcasting screen with the
 * returned stream. viewDidLoad runs setupView and then setupSelectTip, which places the tags above
 * the start button, so the start button must already be framed. The friend target and the first
 * tag start selected, so a host who only types a title can start.
 */
#include "live/golive/KTWelcomeLiveController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "live/golive/KTAnchorController.h"
#include "live/golive/KTLiveAnchorModel.h"
#include "live/golive/KTShareButtons.h"
#include "live/room/KTStreamModelOne.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapGestureRecognizer.h"

namespace {

const char* const kPageName = "KTWelcomeLiveController";
// Appended to AppConfig::apiBaseUrl() and called with GET, passing the request model's fields as
// parameters.
const char* const kGoLivePath = "Api/Livecategory/getVideosStatu";

QColor teal() { return KTShareButtons::teal(); }
double screenWidth() { return kit::Screen::mainSize().width(); }

} // namespace

KTWelcomeLiveController::KTWelcomeLiveController(QObject* parent)
    : kit::ViewController(parent)
{
}

void KTWelcomeLiveController::viewDidLoad()
{
    setupView();
    setupSelectTip();
}

void KTWelcomeLiveController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTWelcomeLiveController::viewWillDisappear(bool)
{
    // Covered or gone, the screen takes its keyboard with it.
    kit::TextField::endEditing(view());
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTWelcomeLiveController::setupView()
{
    const double W = screenWidth();
    kit::View* v = view();
    v->setBackgroundColor(kit::Color::orange());

    auto* bg = new kit::ImageView(kit::Image::named(QStringLiteral("anchor_bg")));
    bg->setFrame(v->bounds());
    bg->setUserInteractionEnabled(true);
    // Inserted at index 0 so it stays below every control added after it.
    v->insertSubview(bg, 0);

    // A tap anywhere on the view goes to tapClick, which ends editing and so drops the keyboard.
    kit::TapGestureRecognizer::attach(v, this, [this] { tapClick(); });

    auto* close = new kit::Button(kit::Button::Type::Custom);
    close->setFrame(QRectF(W - 38, 38, 18, 18));
    close->setBackgroundImage(kit::Image::named(QStringLiteral("anchor_cancel")));
    close->addAction(this, kit::Control::TouchUpInside,
                     [this](kit::Control* c) { cancelBtnClick(qobject_cast<kit::Button*>(c)); });
    v->addSubview(close);
    cancelButton_ = close;

    // The field must exist before the line, because the line's top is the field's bottom (180 + 60
    // = 240).
    kit::TextField* field = liveTitleTextField();

    auto* line = new kit::Label;
    line->setFrame(QRectF(30, field->frame().bottom(), W - 60, 1));
    line->setBackgroundColor(kit::Color::lightGray());
    line->setViewHidden(true);
    v->addSubview(line);
    line_ = line;

    // As on the summary, the gap is (W-220)/4. The buttons sit 40 below the line's bottom edge, at
    // y 281.
    const double gap = (W - 220) / 4;
    double x = 30;
    for (kit::Button* b : {weiBoBtn(), weixinBtn(), friendBtn(), qqBtn(), qzoneBtn()}) {
        b->setFrame(QRectF(x, line->frame().bottom() + 40, 20, 20));
        b->setViewHidden(true);
        x += 20 + gap;
    }

    // Made here so it has a frame before setupSelectTip reads its top.
    startLiveBtn();
    // In the window once presented; asking now leaves it for the presentation.
    field->becomeFirstResponder();
}

kit::TextField* KTWelcomeLiveController::liveTitleTextField()
{
    // Made on the first call and added to the view; later calls return the same field while it
    // exists.
    if (liveTitleTextField_)
        return liveTitleTextField_;
    auto* field = new kit::TextField;
    field->setBorderStyle(kit::TextField::BorderStyle::None);
    field->setBackgroundColor(kit::Color::clear());
    field->setFont(kit::Font::system(35));
    field->setTextColor(Qt::white);
    // The placeholder in the same font and colour, all of it centred.
    field->setPlaceholder(QStringLiteral("给直播写个标题吧"));
    field->setPlaceholderColor(Qt::white);
    field->setTextAlignment(Qt::AlignHCenter);
    field->setClearButtonMode(kit::TextField::ClearButtonMode::WhileEditing);
    field->setDelegate(this);
    // Left and right 2 outside the view's edges, 180 below its top, 60 high.
    field->setFrame(QRectF(-2, 180, screenWidth() + 4, 60));
    view()->addSubview(field);
    liveTitleTextField_ = field;
    return field;
}

kit::Button* KTWelcomeLiveController::shareButton(QPointer<kit::Button>& slot, int tag, const QString& name)
{
    if (slot)
        return slot;
    kit::Button* b = KTShareButtons::shareButton(view(), tag, name, this, [this](kit::Button* c) { typeClick(c); });
    slot = b;
    return b;
}

kit::Button* KTWelcomeLiveController::weiBoBtn() { return shareButton(weiBoBtn_, 100, QStringLiteral("weibo")); }
kit::Button* KTWelcomeLiveController::weixinBtn() { return shareButton(weixinBtn_, 101, QStringLiteral("weixin")); }

// Unlike the other targets, the friend button starts selected and becomes seleceButton_ when it is
// first made. The early return stops a later call from selecting it again.
kit::Button* KTWelcomeLiveController::friendBtn()
{
    if (friendBtn_)
        return friendBtn_;
    kit::Button* b = shareButton(friendBtn_, 102, QStringLiteral("weixinFriend"));
    b->setSelected(true);
    seleceButton_ = b;
    return b;
}

kit::Button* KTWelcomeLiveController::qqBtn() { return shareButton(qqBtn_, 103, QStringLiteral("qq")); }
kit::Button* KTWelcomeLiveController::qzoneBtn() { return shareButton(qzoneBtn_, 104, QStringLiteral("qzone")); }

kit::Button* KTWelcomeLiveController::startLiveBtn()
{
    if (startLiveBtn_)
        return startLiveBtn_;
    // H is the view's height, not the screen's. On a 667-high view, the button spans y 547 to 587.
    const double W = screenWidth(), H = view()->frame().height();
    kit::Button* b = KTShareButtons::outlinedButton(QStringLiteral("开始直播"), this,
                                                    [this](kit::Button* c) { backClick(c); });
    // Bottom 80 above the view's bottom, 40 high, as wide as the line.
    b->setFrame(QRectF(30, H - 80 - 40, W - 60, 40));
    view()->addSubview(b);
    startLiveBtn_ = b;
    return b;
}

void KTWelcomeLiveController::setupSelectTip()
{
    const double W = screenWidth();
    kit::Button* start = startLiveBtn();
    // A 100-high box directly above the start button holds the heading row at y 0 and the tag row
    // at y 30.
    auto* box = new kit::View(QRectF(30, start->frame().top() - 100, W - 60, 100));
    box->setBackgroundColor(kit::Color::clear());
    view()->addSubview(box);

    auto* icon = new kit::ImageView(kit::Image::named(QStringLiteral("anchor_welcom")));
    icon->setFrame(QRectF(0, 0, 20, 20));
    box->addSubview(icon);

    auto* label = new kit::Label(QStringLiteral("请选择直播标签"));
    label->setFrame(QRectF(30, 0, 100, 20));
    label->setTextColor(Qt::white);
    label->setFont(kit::Font::system(14));
    box->addSubview(label);

    const QStringList titles{QStringLiteral("股票"), QStringLiteral("期货"), QStringLiteral("贵金属"),
                             QStringLiteral("生活")};
    // Each of the four tags is centred in a quarter of W-60. On a 375-wide screen the slot is
    // 78.75, so a 60-wide tag starts at i*78.75 + 9.375.
    const double slot = (W - 60) / 4;
    for (int i = 0; i < titles.size(); ++i) {
        kit::Button* b = creatBtnWithTitle(titles.at(i));
        // Tags 1 to 4 are the topic numbers that startPlay sends as type.
        b->setTag(i + 1);
        QRectF f = b->frame();
        f.moveTopLeft(QPointF(i * slot + (slot - f.width()) / 2, 30));
        b->setFrame(f);
        box->addSubview(b);
        tipButtons_.append(b);
    }
    // The first tag starts selected, so type is "1" unless the host taps another tag.
    tipButtons_.first()->setSelected(true);
    selectTipButton_ = tipButtons_.first();
}

kit::Button* KTWelcomeLiveController::creatBtnWithTitle(const QString& title)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setTitleColor(teal(), kit::Control::Selected);
    b->setBackgroundImage(kit::Image::named(QStringLiteral("temp")), kit::Control::Selected);
    b->setFont(kit::Font::system(15));
    b->sizeToFit();
    // The width is the fitted title plus 25 and the height is fixed at 25, so a corner radius of
    // 12 rounds the ends almost fully.
    b->setSize(QSizeF(b->frame().width() + 25, 25));
    b->setCornerRadius(12);
    b->setBorderWidth(1);
    b->setBorderColor(teal());
    b->setClipsToBounds(true);
    b->addAction(this, kit::Control::TouchUpInside,
                 [this](kit::Control* c) { tipButtonClick(qobject_cast<kit::Button*>(c)); });
    return b;
}

// Copies the QPointers out as raw pointers; a destroyed button appears as null.
QList<kit::Button*> KTWelcomeLiveController::tipButtons() const
{
    QList<kit::Button*> out;
    for (const auto& b : tipButtons_)
        out << b.data();
    return out;
}

void KTWelcomeLiveController::tapClick()
{
    if (isViewLoaded())
        kit::TextField::endEditing(view());
}

void KTWelcomeLiveController::cancelBtnClick(kit::Button*) { dismissViewController(true); }

// Keeps one tag selected: the old one is cleared before the tapped one is set, so tapping the
// selected tag leaves it selected.
void KTWelcomeLiveController::tipButtonClick(kit::Button* button)
{
    if (!button)
        return;
    if (selectTipButton_)
        selectTipButton_->setSelected(false);
    button->setSelected(true);
    selectTipButton_ = button;
}

void KTWelcomeLiveController::typeClick(kit::Button* button)
{
    if (!button)
        return;
    button->setSelected(true);
    if (seleceButton_)
        seleceButton_->setSelected(!seleceButton_->isSelected());
    seleceButton_ = button;
}

// Return on the keyboard only dismisses it; starting the broadcast needs the start button.
bool KTWelcomeLiveController::textFieldShouldReturn(kit::TextField* field)
{
    if (field)
        field->resignFirstResponder();
    return true;
}

// An empty title stops here with an error. Any non-empty title goes on, since liveAnchor returns
// true.
void KTWelcomeLiveController::backClick(kit::Button*)
{
    if (liveTitleTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入直播题目"));
        return;
    }
    if (liveAnchor())
        shareThird();
}

bool KTWelcomeLiveController::liveAnchor() { return true; }

void KTWelcomeLiveController::shareThird()
{
    // Whichever target is chosen, nothing is shared; without one nothing goes on.
    const int tag = seleceButton_ ? seleceButton_->tag() : 0;
    // Tags 100 to 104 are the five share targets. With none selected, tag is 0 and nothing
    // happens.
    if (tag >= 100 && tag <= 104)
        startPlay();
}

void KTWelcomeLiveController::startPlay()
{
    // Without a logged-in account, roomid and accesstoken are sent empty.
    const auto account = KTAccountTool::account();
    KTLiveAnchorModel request;
    request.roomid = account ? account->roomid : QString();
    request.accesstoken = account ? account->token : QString();
    request.status = QStringLiteral("1");
    request.title = liveTitleTextField()->text();
    // The selected tag's number, "1" to "4"; with no tag selected it falls back to 1.
    request.type = QString::number(selectTipButton_ ? selectTipButton_->tag() : 1);

    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kGoLivePath), kit::Mapper::toJson(request).toVariantMap(), {},
        [this](const QJsonValue& reply) {
            // Any reply code other than 200 is dropped silently; only a request error shows
            // "开启直播失败".
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            // The broadcasting screen gets its stream from the reply's "result" object. It gets a
            // room server only if one was set on this screen; otherwise it keeps its configured
            // default.
            auto anchor = std::make_unique<KTAnchorController>();
            anchor->setModel(kit::Mapper::fromJson<KTStreamModelOne>(reply.toObject().value("result").toObject()));
            if (roomServerUrl_.isValid())
                anchor->setRoomServerUrl(roomServerUrl_);
            present(std::move(anchor), true); // refused on a second reply
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("开启直播失败")); }, this);
}
