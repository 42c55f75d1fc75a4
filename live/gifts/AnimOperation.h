#pragma once

#include "live/gifts/GiftModel.h"
#include "live/gifts/PresentView.h"
#include "platform/core/threads/Operation.h"
#include "platform/core/system/Owned.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace kit {
class View;
}

// The work of one gift banner in a lane: when the lane (a main-thread queue)
// starts it, it fills the banner, adds it on top of listView and lets it play;
// the lane moves on once the banner has hidden. A banner cancelled before its
// turn finishes without showing.
//
// The banner view belongs to the operation until it is shown (kit::Owned). Should the
// screen holding a shown banner go first (taking the banner with it), the
// operation finishes as if the banner had hidden, so the lane never stalls.
class AnimOperation : public kit::Operation {
public:
    using Ptr = std::shared_ptr<AnimOperation>;
    using FinishedBlock = std::function<void(bool finished, qint64 count)>;

    // Main thread only (it makes the banner view). The user id is not kept.
    static Ptr animOperationWithUserID(const QString& userID, const GiftModel::Ptr& model,
                                       FinishedBlock finishedBlock);
    AnimOperation();

    PresentView* presentView() const { return presentView_; }
    kit::View* listView() const { return listView_; }
    void setListView(kit::View* view) { listView_ = view; }
    GiftModel::Ptr model() const { return model_; }
    void setModel(const GiftModel::Ptr& model) { model_ = model; }
    FinishedBlock finishedBlock() const { return finishedBlock_; }
    void setFinishedBlock(FinishedBlock block) { finishedBlock_ = std::move(block); }

    void start() override;
    // Cancels a banner that has not started and lets its view go at once
    // (the lane finishes it without showing when its turn comes).
    void withdraw();

private:
    void show();
    void complete(bool finished, qint64 count);

    kit::Owned<PresentView> presentView_;
    QPointer<kit::View> listView_;
    GiftModel::Ptr model_;
    FinishedBlock finishedBlock_;
    bool completed_ = false;
};
