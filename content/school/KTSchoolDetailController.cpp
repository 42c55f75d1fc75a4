/*
 * Builds the course screen and fills it from the server. viewDidLoad lays out the views, keeping
 * weak pointers to each, then asks for the detail of nid_; the reply goes through showData into
 * the web view, the labels and the favourite button. The favourite and "订阅" buttons both go
 * through collectClick, which picks the add or remove request from the sender's selected state and
 * marks the favourite button only on a 200 reply. Each reply reaches the controller through a
 * guard, so a late reply only shows its message. Page views are counted under kPageName between
 * appearing and disappearing.
 */
#include "content/school/KTSchoolDetailController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "content/school/KTSchoolGETModel.h"
#include "platform/core/time/Guard.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Screen.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

namespace {
constexpr const char* kPageName = "KTSchoolDetailController";
// The picture sits under a black strip this tall; everything below it starts at kPictureTop +
// kPictureHeight, that is 200.
constexpr double kPictureTop = 20;
constexpr double kPictureHeight = 180;

// Makes a 30-point round button (corner radius 15, clipped) on a light grey ground with the named
// image; the caller places it and gives it its action.
kit::Button* roundButton(const QString& image, const QRectF& frame)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setFrame(frame);
    b->setBackgroundColor(Qt::lightGray);
    b->setCornerRadius(15);
    b->setClipsToBounds(true);
    b->setBackgroundImage(kit::Image::named(image));
    return b;
}
} // namespace

KTSchoolDetailController::KTSchoolDetailController(QObject* parent) : kit::ViewController(parent) {}

void KTSchoolDetailController::viewDidLoad()
{
    // The views are laid out before loadData so that showData finds its labels and button; the
    // detail is asked for once per view load.
    view()->setBackgroundColor(Qt::white);
    setupViews();
    loadData();
}

void KTSchoolDetailController::setupViews()
{
    const double width = kit::Screen::mainSize().width();

    auto* strip = new kit::View(QRectF(0, 0, width, kPictureTop));
    strip->setBackgroundColor(Qt::black);
    view()->addSubview(strip);

    auto* picture = new kit::ImageView(kit::Image::named("home_base03"));
    picture->setFrame(QRectF(0, kPictureTop, width, kPictureHeight));
    picture->setUserInteractionEnabled(true);
    view()->addSubview(picture);
    defaultImageView_ = picture;

    // The web view is put inside the picture at origin 0,0 and the picture's own size, so it
    // covers exactly the picture's 180-point area.
    auto* web = new kit::WebView;
    web->setFrame(QRectF(0, 0, width, kPictureHeight));
    web->setAllowsInlineMediaPlayback(true);
    web->setMediaPlaybackRequiresUserAction(false);
    picture->addSubview(web);
    webView_ = web;

    kit::Button* back = roundButton(QStringLiteral("school_detail_back"), QRectF(10, 30, 30, 30));
    back->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { backClick(); });
    view()->addSubview(back);
    backButton_ = back;

    kit::Button* collect = roundButton(QStringLiteral("school_detail_collection"), QRectF(width - 50, 30, 30, 30));
    collect->setBackgroundImage(kit::Image::named("school_detail_collection_select"), kit::Control::Selected);
    // The favourite button passes itself as sender, so collectClick reads its selected state to
    // choose between adding and removing.
    collect->addAction(this, kit::Control::TouchUpInside,
                       kit::guard(collect, [this, collect](kit::Control*) { collectClick(collect); }));
    view()->addSubview(collect);
    collectButton_ = collect;

    // Below the picture: "订阅" on the right, the texts to its left.
    const double below = kPictureTop + kPictureHeight;
    auto* subscribe = new kit::Button(kit::Button::Type::Custom);
    // Example: on a 375-point screen the button spans x 285 to 365 and y 210 to 250, and textWidth
    // below is 285 − 20 = 265.
    subscribe->setFrame(QRectF(width - 10 - 80, below + 10, 80, 40));
    subscribe->setBackgroundColor(ColorExtensions::themeColor());
    subscribe->setCornerRadius(5);
    subscribe->setClipsToBounds(true);
    subscribe->setTitle(QStringLiteral("订阅"));
    // The subscribe button is passed as sender, but nothing here selects it, so its request is
    // always the add one; on success it is the favourite button that turns selected.
    subscribe->addAction(this, kit::Control::TouchUpInside,
                         kit::guard(subscribe, [this, subscribe](kit::Control*) { collectClick(subscribe); }));
    view()->addSubview(subscribe);
    subscribeButton_ = subscribe;

    const QRectF subscribeFrame = subscribe->frame();
    const double textWidth = subscribeFrame.left() - 10 - 10;
    auto* title = new kit::Label;
    title->setFrame(QRectF(10, subscribeFrame.top(), textWidth, 25));
    title->setTextAlignment(Qt::AlignLeft);
    title->setTextColor(Qt::black);
    title->setFont(kit::Font::bold(16));
    view()->addSubview(title);
    titleLabel_ = title;

    auto* time = new kit::Label;
    time->setFrame(QRectF(10, title->frame().bottom(), textWidth, 15));
    time->setTextAlignment(Qt::AlignRight);
    time->setFont(kit::Font::system(14));
    view()->addSubview(time);
    timeLabel_ = time;

    auto* intro = new kit::Label;
    // The description starts 10 below the title and stops 50 short of the right edge; the more
    // button sits in that gap, from width − 40 to width − 10, centred on the description's height.
    intro->setFrame(QRectF(10, title->frame().bottom() + 10, width - 50 - 10, 100));
    intro->setTextColor(Qt::black);
    intro->setFont(kit::Font::system(16));
    intro->setNumberOfLines(0);
    intro->setTextAlignment(Qt::AlignLeft);
    view()->addSubview(intro);
    introLabel_ = intro;

    auto* more = new kit::Button(kit::Button::Type::Custom);
    more->setFrame(QRectF(intro->frame().right() + 10, intro->frame().center().y() - 15, 30, 30));
    more->setBackgroundImage(kit::Image::named("school_detail_more"));
    view()->addSubview(more);
    moreButton_ = more;
}

void KTSchoolDetailController::loadData()
{
    // Fields without a value are left out of the parameters, so without a token no accesstoken is
    // sent.
    KTSchoolGETModel request;
    request.accesstoken = KTAccountTool::token();
    request.nid = nid_;
    const QVariantMap params = kit::Mapper::toJson(request).toVariantMap();
    // The reply reaches showData only through this guard on the controller, so a reply after the
    // screen has gone shows its error but changes nothing.
    auto show = kit::guard(this, [this](const KTSchoolDetailModel& model) { showData(model); });
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kDetailPath), params, nullptr,
        [show](const QJsonValue& reply) {
            // A transport error and any reply code other than 200 end the same way: the same error
            // message and no change to the screen.
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(QStringLiteral("视频加载失败"));
                return;
            }
            // toObject gives an empty object when the reply or its "result" is not an object, so
            // the mapper is then handed no fields.
            show(kit::Mapper::fromJson<KTSchoolDetailModel>(reply.toObject().value("result").toObject()));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("视频加载失败")); });
}

bool KTSchoolDetailController::isVideoPageUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void KTSchoolDetailController::showData(const KTSchoolDetailModel& model)
{
    // The page comes from the server's reply: only a web page is opened.
    const QUrl page(model.vurl);
    // A vurl that fails the check leaves the picture on show; the text fields and the favourite
    // state are still filled.
    if (webView_ && isVideoPageUrl(page))
        webView_->loadRequest(page);
    titleLabel_->setText(model.title);
    timeLabel_->setText(showDayTime(model.createtime));
    introLabel_->setText(model.descriptionTitle);
    // isfavorite is text: " 1 " or "2" selects the button, while "0", "" and any non-number clear
    // it, since toInt gives 0 when it fails.
    collectButton_->setSelected(model.isfavorite.trimmed().toInt() != 0);
}

QString KTSchoolDetailController::showDayTime(const QString& time)
{
    // Digits and separators are the server's, never the device language's.
    const QLocale c = QLocale::c();
    // A value in "yyyy-MM-dd HH:mm:ss" keeps only its day part; a day without a time, another
    // separator or an empty string fails to parse and gives an empty result.
    const QDateTime date = c.toDateTime(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        return QString();
    return c.toString(date, QStringLiteral("yyyy-MM-dd"));
}

void KTSchoolDetailController::collectClick(kit::Button* sender)
{
    QVariantMap params;
    // The token is sent only when it is not null; an empty but non-null token is still sent.
    if (const QString token = KTAccountTool::token(); !token.isNull())
        params.insert("accesstoken", token);
    params.insert("nid", nid_);
    // A null sender counts as not selected, so it asks to add.
    const bool remove = sender && sender->isSelected();
    const QString done = remove ? QStringLiteral("取消收藏成功") : QStringLiteral("收藏成功");
    const QString failed = remove ? QStringLiteral("取消收藏失败") : QStringLiteral("收藏失败");
    // On success the favourite button takes the new state, !remove; it is reached through the
    // guard and a QPointer, so a screen or button that has gone is left alone.
    auto mark = kit::guard(this, [this, remove] {
        if (collectButton_)
            collectButton_->setSelected(!remove);
    });
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(remove ? kUnfavoritePath : kFavoritePath), params, nullptr,
        [mark, done, failed](const QJsonValue& reply) {
            // A refused reply and a transport error both show the failure text chosen above, and
            // the button keeps its state.
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(failed);
                return;
            }
            HUDHelper::showSuccess(done);
            mark();
        },
        [failed](const kit::HttpError&) { HUDHelper::showError(failed); });
}

void KTSchoolDetailController::backClick() { dismissViewController(true); }

// Only toggles the sender's selected state; no request is made.
void KTSchoolDetailController::startClick(kit::Button* sender)
{
    if (sender)
        sender->setSelected(!sender->isSelected());
}

void KTSchoolDetailController::viewWillAppear(bool animated)
{
    // The base is told first, then the page view starts; viewWillDisappear keeps the same order.
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView(kPageName);
}

void KTSchoolDetailController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView(kPageName);
}
