#pragma once

#include "content/shared/KTChildPagesController.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/controls/SegmentedControl.h"

#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"

#include <QPointer>

class KTShujuViewController;
class jinshiTableViewController;

// The data tab: a two-segment switch in the navigation bar, "数据" (the
// market-data page) and "资讯" (the news feed), over one content area that
// shows the chosen child. Both children are made when the tab loads and
// live as long as it, so each keeps its page or list across switches; a
// child's view (and its first request) loads the first time it is shown.
// Its left bar button "home_me" opens and closes the side menu.
class KTHangqingViewController : public KTChildPagesController, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit KTHangqingViewController(QObject* parent = nullptr);

    // The menu button's action: posts "SLIDERNOTI".
    void personal();
    void setupPersonal();
    void setupChilds();
    void setupView();
    // Shows the child of the control's selected segment.
    void segmentClick(kit::SegmentedControl* control);
    // The content area, made on first use.
    kit::ScrollView* contentVc();

    kit::SegmentedControl* segment() const { return segment_; }
    KTShujuViewController* shuju() const;
    jinshiTableViewController* jinshi() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::ScrollView> contentVc_;
    QPointer<kit::SegmentedControl> segment_;
};
