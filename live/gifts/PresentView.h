#pragma once

#include "platform/core/time/Timer.h"
#include "live/gifts/GiftModel.h"
#include "live/gifts/ShakeLabel.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

#include <QPointer>
#include <functional>


// One gift banner: the sender's round avatar, nickname and "送了<gift>", the
// gift picture at its right end and the combo counter "X n" beside it. The
// two lines show whole and end before the picture: a banner whose text is
// longer than its lane's width holds grows to fit it, up to the screen less
// the counter's room, and text longer still is cut short with "…".
//
// It slides in at the left edge, counts one combo step at once, and hides
// 2.0 s after its last combo step; hiding calls completeBlock with the count
// shown, resets the banner to its start frame and removes it.
//
// Our views clip their children to their own rectangle, so the counter, which
// stands right of the banner and above it, lives in the banner's superview
// while the banner is in one, and goes with the banner.
class PresentView : public kit::View {
    Q_OBJECT
public:
    using CompleteBlock = std::function<void(bool finished, qint64 count)>;

    explicit PresentView(QWidget* parent = nullptr);
    ~PresentView() override;

    GiftModel::Ptr model() const { return model_; }
    void setModel(const GiftModel::Ptr& model);

    kit::ImageView* bgImageView() const { return bgImageView_; }
    kit::ImageView* headImageView() const { return headImageView_; }
    kit::ImageView* giftImageView() const { return giftImageView_; }
    kit::Label* nameLabel() const { return nameLabel_; }
    kit::Label* giftLabel() const { return giftLabel_; }
    ShakeLabel* skLabel() const { return skLabel_; }

    qint64 animCount() const { return animCount_; }
    void setAnimCount(qint64 count) { animCount_ = count; }
    QRectF originFrame() const { return originFrame_; }
    void setOriginFrame(const QRectF& frame) { originFrame_ = frame; }
    CompleteBlock completeBlock() const { return completeBlock_; }
    void setCompleteBlock(CompleteBlock block) { completeBlock_ = std::move(block); }

    // Adds the banner on top of `parent` (with its counter).
    void showIn(kit::View* parent);
    // Slides to the left edge, counts the first step; `block` is called when
    // the banner has hidden.
    void animateWithCompleteBlock(CompleteBlock block);
    // One combo step: the count grows, the counter pops, hiding waits 2.0 s more.
    void shakeNumberLabel();
    void hidePresendView();
    void reset();
    // A hide is due (the banner is up or counted while waiting).
    bool isHidePending() const { return hideTimer_ != nullptr; }

    static constexpr double kHideDelay = 2.0;
    static constexpr double kPictureSize = 50;   // the gift picture, at the right end
    static constexpr double kTextToPicture = 4;  // between the text and the picture
    static constexpr double kCounterRoom = 60;   // right of a banner, for the counter

protected:
    void layoutSubviews() override;

private:
    void fitWidth();
    void placeTexts();
    void placeCounter();
    void removeCounter();

    GiftModel::Ptr model_;
    QPointer<kit::ImageView> bgImageView_;
    QPointer<kit::ImageView> headImageView_;
    QPointer<kit::ImageView> giftImageView_;
    QPointer<kit::Label> nameLabel_;
    QPointer<kit::Label> giftLabel_;
    QPointer<ShakeLabel> skLabel_;
    qint64 animCount_ = 0;
    QRectF originFrame_;
    double laneWidth_ = 0; // the width the lane gave
    CompleteBlock completeBlock_;
    QPointer<kit::Timer> hideTimer_;
};
