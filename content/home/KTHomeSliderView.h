#pragma once

#include "content/home/HomeSliderViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include "content/home/KTHomeSliderButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/ScrollView.h"

// The home tab's channel bar: one button per shown channel in a sideways
// scrolling strip (four visible at a time) and a fixed more button at its
// right end that opens the channel editor.
//
// Rebuilding the bar from a new channel list keeps the selection on the
// same channel type without telling the delegate again; when that channel
// is gone, the first channel is selected and reported as a tap.
class KTHomeSliderView : public kit::View {
    Q_OBJECT
public:
    explicit KTHomeSliderView(const QRectF& frame, QWidget* parent = nullptr);

    // Channel entries: maps of the texts "title" and "type".
    QVariantList types() const { return types_; }
    void setTypes(const QVariantList& types);

    QList<KTHomeSliderButton*> selectTypes() const;
    KTHomeSliderButton* selectBtn() const { return selectBtn_; }
    kit::ScrollView* scrollView() const { return scrollView_; }
    kit::Button* moreBtn() const { return moreBtn_; }

    void setDelegate(HomeSliderViewDelegate* delegate) { delegate_.set(delegate); }
    HomeSliderViewDelegate* delegate() const { return delegate_.get(); }

    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    void typeBtnClick(KTHomeSliderButton* button);
    void moreBtnClick();

    // Width of one channel button.
    double buttonWidth() const;

signals:
    // The more button was tapped on a bar inside a navigation stack: the
    // channel editor is to be pushed there with the bar's current channels.
    void channelEditorRequested(const QVariantList& types);

protected:
    void layoutSubviews() override;

private:
    KTHomeSliderButton* makeButton(const QString& title, int type, int tag);
    void markSelected(KTHomeSliderButton* button);

    QVariantList types_;
    QList<QPointer<KTHomeSliderButton>> selectTypes_;
    QPointer<KTHomeSliderButton> selectBtn_;
    QPointer<kit::ScrollView> scrollView_;
    QPointer<kit::Button> moreBtn_;
    kit::WeakDelegate<HomeSliderViewDelegate> delegate_;
    int type_ = 0;
};
