#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "account/menu/KTSliderHeaderViewDelegate.h"
#include "common/account/KTAccount.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QPointer>
#include <optional>


// The side menu's header: the account's avatar, nickname, grade and sex
// badges, room code and edit button for a user; "登录 | 注册" for a guest;
// the go-live button for everyone. Built anew for every reload of the menu.
class KTSliderHeaderView : public kit::View {
    Q_OBJECT
public:
    explicit KTSliderHeaderView(const QRectF& frame = {}, QWidget* parent = nullptr);

    // The record shown (none: nothing stored). Applies the display rules.
    std::optional<KTAccount> account() const { return account_; }
    void setAccount(const std::optional<KTAccount>& account);

    KTSliderHeaderViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KTSliderHeaderViewDelegate* delegate) { delegate_.set(delegate); }

    // Made on first use; the header owns them.
    kit::ImageView* iconImageView();
    kit::Button* loginButton();
    kit::Label* nickLabel();
    kit::ImageView* gradeImageView();
    kit::ImageView* sexImageView();
    kit::Label* anchorNum();
    kit::Button* liveButton();
    kit::Button* editingInfo();

    void loginBtnClick(kit::Button* button);
    void liveClick(kit::Button* button);
    void editingInfoClick(kit::Button* button);

private:
    void layout();

    std::optional<KTAccount> account_;
    kit::WeakDelegate<KTSliderHeaderViewDelegate> delegate_;
    QPointer<kit::ImageView> iconImageView_;
    QPointer<kit::Button> loginButton_;
    QPointer<kit::Label> nickLabel_;
    QPointer<kit::ImageView> gradeImageView_;
    QPointer<kit::ImageView> sexImageView_;
    QPointer<kit::Label> anchorNum_;
    QPointer<kit::Button> liveButton_;
    QPointer<kit::Button> editingInfo_;
};
