#pragma once

#include "content/school/KTSchoolTopSliderModel.h"
#include "content/school/KTSchoolTopSliderViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QList>
#include <QPointer>

#include "content/school/KTSchoolTopSliderButton.h"
#include "platform/ui/view/ScrollView.h"

// The school tab's category bar: one button per category, a quarter of the
// screen wide each, in a strip that scrolls sideways when there are more
// than four. The first button starts selected; a tap selects a button and
// tells the delegate.
class KTSchoolTopSliderView : public kit::View {
    Q_OBJECT
public:
    explicit KTSchoolTopSliderView(const QRectF& frame, QWidget* parent = nullptr);

    QList<KTSchoolTopSliderModel::Ptr> items() const { return items_; }
    // Replaces the buttons with one per category and selects the first,
    // without telling the delegate.
    void setItems(const QList<KTSchoolTopSliderModel::Ptr>& items);

    // The buttons in the order of items().
    QList<KTSchoolTopSliderButton*> saves() const;
    KTSchoolTopSliderButton* selectBtn() const { return selectBtn_; }
    kit::ScrollView* scrollView();

    void setDelegate(KTSchoolTopSliderViewDelegate* delegate) { delegate_.set(delegate); }
    KTSchoolTopSliderViewDelegate* delegate() const { return delegate_.get(); }

    KTSchoolTopSliderButton* addButtonWithModel(const KTSchoolTopSliderModel::Ptr& model);
    void typeBtnClick(KTSchoolTopSliderButton* button);

protected:
    void layoutSubviews() override;

private:
    static double buttonWidth();

    QList<KTSchoolTopSliderModel::Ptr> items_;
    QList<QPointer<KTSchoolTopSliderButton>> saves_;
    QPointer<KTSchoolTopSliderButton> selectBtn_;
    QPointer<kit::ScrollView> scrollView_;
    kit::WeakDelegate<KTSchoolTopSliderViewDelegate> delegate_;
};
