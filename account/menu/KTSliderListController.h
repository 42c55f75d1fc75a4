#pragma once

#include "account/menu/KTSliderHeaderViewDelegate.h"
#include "account/menu/KTSliderModel.h"
#include "common/helpers/ScreenFactory.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace kit {
class TableView;
}
#include "account/menu/KTSliderBottomBtn.h"

// The left side menu of the root container: a header with the current
// account, five rows (account, activities, level, share, open an account) and
// the "设置" and "客服" buttons along the bottom. It decides from the stored
// account which entries may open, and asks the server whether the user is a
// verified host before it opens the pre-live screen.
class KTSliderListController : public kit::ViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public KTSliderHeaderViewDelegate {
    Q_OBJECT
public:
    // The screens the menu opens come from the installed screen factory,
    // anew for every opening; one it has none of opens nothing.
    using Screen = ScreenFactory::Screen;

    static constexpr const char* kLiveStatusPath = "Api/Anchor/getaccedstatus";
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 170;

    explicit KTSliderListController(QObject* parent = nullptr);

    // 2 for a user, 3 for a social-network user without a bound phone,
    // 1 otherwise (a guest, or no stored account).
    int isLogin() const;

    kit::TableView* tableView();
    QList<KTSliderModel> lists() const { return lists_; }
    KTSliderBottomBtn* settingButton() const { return settingButton_; }
    KTSliderBottomBtn* severButton() const { return severButton_; }

    void setupCell();
    void setupView();

    // Row actions.
    void myMoneyCount();
    void huodong();
    void dengji();
    void shareApp();
    void kaihu();
    // Bottom buttons.
    void setClick();
    void severClick();

    // Table.
    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return kRowHeight; }
    double heightForHeader(kit::TableView*, int) override { return kHeaderHeight; }
    kit::View* viewForHeader(kit::TableView*, int section) override;
    void didSelectRow(kit::TableView*, const kit::IndexPath& indexPath) override;

    // Header.
    void sliderHeaderViewDidClickLogin(KTSliderHeaderView*, kit::Button*) override;
    void sliderHeaderViewDidClickLive(KTSliderHeaderView*, kit::Button*) override;
    void sliderHeaderViewDidClickEdit(KTSliderHeaderView*, kit::Button*) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Rows 0-2: users only; a social-network user must bind a phone first.
    bool passesUserGate();
    // "客服" and going live: users and social-network users.
    bool passesLoginGate();
    // Presents the screen inside a new navigation controller, not animated.
    void presentInNavigation(Screen screen);
    void openAttestation() { presentInNavigation(Screen::Attestation); }
    void openWelcomeLive();

    QPointer<kit::TableView> tableView_;
    QList<KTSliderModel> lists_;
    QPointer<KTSliderBottomBtn> settingButton_;
    QPointer<KTSliderBottomBtn> severButton_;
};
