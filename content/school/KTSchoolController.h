#pragma once

#include "content/shared/KTChildPagesController.h"
#include "content/school/KTSchoolTopSliderModel.h"
#include "content/school/KTSchoolTopSliderViewDelegate.h"
#include "platform/ui/view/View.h"

#include <QList>
#include <QPointer>

#include "content/school/KTSchoolTopSliderView.h"
#include "platform/ui/view/ScrollView.h"

// The school tab: the server's course categories in a bar under the
// navigation bar and, below it, the course list of the chosen category. The
// categories are asked for once, when the view is built.
//
// The tab has four fixed lists, for the category numbers 6, 7, 8 and 9, and
// matches them to the server's categories by position. A category after the
// fourth has no list: choosing it leaves the list area empty. A reply
// without any category leaves the bar empty and shows no list.
//
// Only the list on show gets appearance events, so a list's page view and
// its first refresh follow what is on screen.
class KTSchoolController : public KTChildPagesController, public KTSchoolTopSliderViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kCategoryPath = "Api/Video/getcattypeid";

    explicit KTSchoolController(QObject* parent = nullptr);

    // The menu button's action: posts "SLIDERNOTI".
    void personal();

    // The categories, in the order of the reply: the very objects the bar holds.
    QList<KTSchoolTopSliderModel::Ptr> loadItems() const { return loadItems_; }
    KTSchoolTopSliderView* sliderView() const { return sliderView_; }
    // The list area (nullptr until the first list is shown).
    kit::ScrollView* contentVc() const { return contentVc_; }

    void loadData();
    void schoolTopSliderViewDidSelectButton(KTSchoolTopSliderView* view, KTSchoolTopSliderButton* button) override;
    void selectChildView(const KTSchoolTopSliderModel::Ptr& model);
    void setupChildViewIndex(int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    kit::ScrollView* makeContentVc();
    void showCategories(const QList<KTSchoolTopSliderModel::Ptr>& items);

    QList<KTSchoolTopSliderModel::Ptr> loadItems_;
    QPointer<KTSchoolTopSliderView> sliderView_;
    QPointer<kit::ScrollView> contentVc_;
};
