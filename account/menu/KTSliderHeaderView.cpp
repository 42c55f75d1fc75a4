/*
 * Builds the side-menu header. The constructor creates every child view once and layout() places
 * them; after that setAccount fills each one and shows or hides it according to the account
 * record. The three button taps go to the weakly held delegate, if one is set, along with the
 * header and the tapped button. Sizes hang off the 60-point avatar and the 5-point gap, so
 * changing kAvatarSize or kGap moves every other part.
 */
#include "account/menu/KTSliderHeaderView.h"

#include "platform/core/data/Json.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"

#include <QUrl>

namespace {
// This is the avatar's side. Its corner radius is set to half of it, which clips the avatar to a
// circle.
constexpr double kAvatarSize = 60;
constexpr double kGap = 5;
// This is the nickname's fixed width. The grade, sex and edit badges are placed after it, so they
// stay at the same x whatever the nickname's length.
constexpr double kNickWidth = 70;
} // namespace

KTSliderHeaderView::KTSliderHeaderView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    setBackgroundColor(QColor(0, 0, 0, 0));
    // Every part exists from the start, in its place; the account decides
    // what shows.
    iconImageView();
    loginButton();
    nickLabel();
    gradeImageView();
    sexImageView();
    editingInfo();
    anchorNum();
    liveButton();
    // layout() reads bounds() now and runs only here, so the header must be built with its final
    // frame.
    layout();
}

kit::ImageView* KTSliderHeaderView::iconImageView()
{
    if (!iconImageView_) {
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("personal_default")));
        v->setContentMode(kit::ImageView::ContentMode::AspectFill);
        v->setCornerRadius(kAvatarSize / 2);
        v->setClipsToBounds(true);
        addSubview(v);
        iconImageView_ = v;
    }
    return iconImageView_;
}

kit::Button* KTSliderHeaderView::loginButton()
{
    if (!loginButton_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setTitle(QStringLiteral("登录 | 注册"));
        b->setTitleColor(Qt::white);
        b->setFont(kit::Font::bold(16));
        b->addAction(this, kit::Control::TouchUpInside, [this, b](kit::Control*) { loginBtnClick(b); });
        addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

kit::Label* KTSliderHeaderView::nickLabel()
{
    if (!nickLabel_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::system(16));
        l->setTextColor(Qt::white);
        addSubview(l);
        nickLabel_ = l;
    }
    return nickLabel_;
}

kit::ImageView* KTSliderHeaderView::gradeImageView()
{
    if (!gradeImageView_) {
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("rank_01")));
        v->setContentMode(kit::ImageView::ContentMode::AspectFit);
        addSubview(v);
        gradeImageView_ = v;
    }
    return gradeImageView_;
}

kit::ImageView* KTSliderHeaderView::sexImageView()
{
    if (!sexImageView_) {
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("slider_sex03")));
        v->setContentMode(kit::ImageView::ContentMode::AspectFit);
        addSubview(v);
        sexImageView_ = v;
    }
    return sexImageView_;
}

kit::Label* KTSliderHeaderView::anchorNum()
{
    if (!anchorNum_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::system(14));
        l->setTextColor(Qt::white);
        addSubview(l);
        anchorNum_ = l;
    }
    return anchorNum_;
}

kit::Button* KTSliderHeaderView::liveButton()
{
    if (!liveButton_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setImage(kit::Image::named(QStringLiteral("slider_anchor")));
        b->setTitle(QStringLiteral("| 我要直播"));
        b->setTitleColor(Qt::white);
        b->setFont(kit::Font::bold(14));
        b->setBackgroundColor(QColor(248, 85, 140));
        b->setCornerRadius(10);
        b->setClipsToBounds(true);
        b->addAction(this, kit::Control::TouchUpInside, [this, b](kit::Control*) { liveClick(b); });
        addSubview(b);
        liveButton_ = b;
    }
    return liveButton_;
}

kit::Button* KTSliderHeaderView::editingInfo()
{
    if (!editingInfo_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setImage(kit::Image::named(QStringLiteral("slider_editing")));
        b->addAction(this, kit::Control::TouchUpInside, [this, b](kit::Control*) { editingInfoClick(b); });
        addSubview(b);
        editingInfo_ = b;
    }
    return editingInfo_;
}

void KTSliderHeaderView::layout()
{
    const double h = bounds().height();
    // The avatar is centred on x 50 and on mid-height. In a 160-high header it spans 20–80 across
    // and 50–110 down.
    const QRectF avatar(50 - kAvatarSize / 2, h / 2 - kAvatarSize / 2, kAvatarSize, kAvatarSize);
    iconImageView()->setFrame(avatar);

    kit::Button* login = loginButton();
    // sizeToFit runs first so that the frame read back below is the title's natural size. The
    // button is then centred on the avatar's vertical middle, 5 points to its right.
    login->sizeToFit();
    login->setFrame(QRectF(avatar.right() + kGap, avatar.center().y() - login->frame().height() / 2,
                           login->frame().width(), login->frame().height()));

    kit::Label* nick = nickLabel();
    // The label's height is one line of text in its font, measured on a single CJK character.
    const double nickHeight = kit::Label::measure(QStringLiteral("国"), nick->font()).height();
    const QRectF nickFrame(avatar.right() + kGap, avatar.top() + kGap, kNickWidth, nickHeight);
    nick->setFrame(nickFrame);

    // The badges follow the nickname at 5-point gaps: grade 20×20, sex 13×13 pushed 5 down, edit
    // 20×20. With the avatar ending at 80: nickname 85–155, grade 160–180, sex 185–198, edit
    // 203–223.
    const QRectF grade(nickFrame.right() + kGap, nickFrame.top(), 20, 20);
    gradeImageView()->setFrame(grade);
    const QRectF sex(grade.right() + kGap, grade.top() + kGap, 13, 13);
    sexImageView()->setFrame(sex);
    editingInfo()->setFrame(QRectF(sex.right() + kGap, nickFrame.top(), 20, 20));

    // The room-code line sits under the nickname at the same height and stretches to the right
    // edge. The live button sits one gap below it.
    const QRectF code(nickFrame.left(), nickFrame.bottom() + kGap, qMax(0.0, bounds().width() - nickFrame.left()),
                      nickFrame.height());
    anchorNum()->setFrame(code);
    liveButton()->setFrame(QRectF(nickFrame.left(), code.bottom() + kGap, 100, 20));
}

void KTSliderHeaderView::setAccount(const std::optional<KTAccount>& account)
{
    account_ = account;

    const kit::Image placeholder = kit::Image::named(QStringLiteral("personal_default"));
    // A non-empty headimage starts a load with the placeholder showing. Otherwise any load begun
    // for an earlier account is cancelled before the placeholder is set.
    if (account && !account->headimage.isEmpty())
        kit::ImageViewLoading::setImage(iconImageView(), QUrl(account->headimage), placeholder);
    else {
        kit::ImageViewLoading::cancel(iconImageView());
        iconImageView()->setImage(placeholder);
    }

    const QString nickname = account ? account->nickname : QString();
    nickLabel()->setText(nickname);
    const qint64 grade = account ? kit::Json::intValue(account->gradeid) : 0;
    // The grade badge name is rank_ plus the number without padding: grade 1 gives rank_1, and no
    // account gives rank_0.
    gradeImageView()->setImage(kit::Image::named(QStringLiteral("rank_%1").arg(grade)));
    const qint64 gender = account ? kit::Json::intValue(account->gender) : 0;
    // The sex badge name is padded to two digits: gender 3 gives slider_sex03, and no account
    // gives slider_sex00.
    sexImageView()->setImage(kit::Image::named(QStringLiteral("slider_sex%1").arg(gender, 2, 10, QLatin1Char('0'))));
    anchorNum()->setText(account ? account->roomcode : QString());
    // The room code shows only when usertype is 2; with no account it is hidden.
    anchorNum()->setViewHidden(!(account && kit::Json::intValue(account->usertype) == 2));
    liveButton()->setViewHidden(false);

    const qint64 type = account ? kit::Json::intValue(account->type) : 0;
    // Only type 2 or 3 counts as a user: it hides the login button and shows the nickname, the
    // badges and the edit button. Any other type, or no account, gets the guest layout. The live
    // button shows in both cases.
    const bool user = type == 2 || type == 3;
    loginButton()->setViewHidden(user);
    nickLabel()->setViewHidden(!user);
    gradeImageView()->setViewHidden(!user);
    sexImageView()->setViewHidden(!user);
    editingInfo()->setViewHidden(!user);
}

void KTSliderHeaderView::loginBtnClick(kit::Button* button)
{
    // When no delegate is set, or get() yields null, the tap does nothing.
    if (auto* d = delegate_.get())
        d->sliderHeaderViewDidClickLogin(this, button);
}

void KTSliderHeaderView::liveClick(kit::Button* button)
{
    if (auto* d = delegate_.get())
        d->sliderHeaderViewDidClickLive(this, button);
}

void KTSliderHeaderView::editingInfoClick(kit::Button* button)
{
    if (auto* d = delegate_.get())
        d->sliderHeaderViewDidClickEdit(this, button);
}
