#pragma once

#include "content/shared/KTChildPagesController.h"
#include "content/home/HomeSliderViewDelegate.h"
#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"

#include <QPointer>
#include <QVariantList>

#include "content/home/KTHomeSliderView.h"
#include "platform/ui/view/ScrollView.h"

// The home tab: the channel bar across the top and, below it, the room list
// of the selected channel. The shown channels are re-read from
// "secetedType.plist" in the Documents folder every time the screen is
// about to appear (the channel editor writes that file), so an edit is on
// the bar as soon as the user comes back.
//
// The five room lists are child screens created with the home screen; a
// list's view, and with it its set-up and first requests, is made the first
// time its channel is shown. Only the list on show gets appearance events.
class KTHomeController : public KTChildPagesController,
                         public HomeSliderViewDelegate,
                         public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit KTHomeController(QObject* parent = nullptr);

    // The menu button's action: posts "SLIDERNOTI".
    void personal();

    KTHomeSliderView* sliderView();
    kit::ScrollView* contentVc();

    void homeSliderViewDidSelectItemTypeAtIndex(KTHomeSliderView* view, int type, int index) override;
    // Type code 1000, 1001, 1002, 1003 or 2000 to its list; other codes
    // select nothing and the content area keeps what it shows.
    void selectChildView(int type);
    void setupChildViewIndex(int index);
    // Pushes the channel editor with the bar's channels.
    void openChannelEditor(const QVariantList& types);

    // The channels to show: the stored list, or the default channels when
    // there is no readable list with at least one channel in it.
    static QVariantList loadChannelTypes();
    static QVariantList defaultChannelTypes();
    static int childIndexForType(int type);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<KTHomeSliderView> sliderView_;
    QPointer<kit::ScrollView> contentVc_;
};
