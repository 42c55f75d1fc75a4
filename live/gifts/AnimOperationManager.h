#pragma once

#include "live/gifts/AnimOperation.h"
#include "live/gifts/GiftModel.h"

#include <QHash>
#include <QList>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <memory>

namespace kit {
class OperationQueue;
class View;
}

// The shared two-lane queue of gift banners.
//
// Senders with an odd user id use the lane 300 points below the top, even ids
// (and ids that are no number) the lane at 240; each lane shows one banner at
// a time, in the order they came, on its own serial operation queue that
// runs on the main thread (the banners are views). A repeat of the last enqueued gift text by a
// sender who still has a banner waiting or showing counts up on that banner
// instead of making a new one (a waiting banner starts with the raised
// count). Another gift queues behind the sender's waiting banner rather than
// replacing it.
//
// Each lane keeps at most kMaxWaiting banners waiting behind the one it
// shows: when another comes, the oldest waiting banner gives way (it never
// shows), so a busy room shows its current gifts rather than a growing
// backlog. Repeats still fold into their banner's count.
//
// Feed it from the main thread: set parentView to the screen's view, then
// animWithUserID.
class AnimOperationManager {
public:
    using FinishedBlock = AnimOperation::FinishedBlock;

    static AnimOperationManager* sharedManager();

    kit::View* parentView() const { return parentView_; }
    void setParentView(kit::View* view) { parentView_ = view; }

    kit::OperationQueue* queue1(); // odd user ids
    kit::OperationQueue* queue2(); // even user ids
    // The banner of each user while it waits or shows.
    QHash<QString, AnimOperation::Ptr>& operationCache() { return operationCache_; }
    QString giftName() const { return giftName_; }

    void animWithUserID(const QString& userID, const GiftModel::Ptr& model, FinishedBlock finishedBlock = {});
    // Withdraws the user's banner while it still waits (it never shows and
    // the user's next gift makes a new one); a banner on its way plays on.
    void cancelOperationWithLastUserID(const QString& userID);
    // As the room sent it: a user id that came as a number names no banner
    // (the banners are kept under the id as text).
    void cancelOperationWithLastUserID(const QJsonValue& userID);

    static constexpr double kOddLaneY = 300;
    static constexpr double kEvenLaneY = 240;
    static constexpr int kMaxWaiting = 3;

    // Banners waiting (not yet shown, not withdrawn) in the odd or even lane.
    int waitingCount(bool oddLane);

    // Tests: forgets every banner and the last gift text (lanes stay).
    void resetForTesting();

private:
    AnimOperationManager();
    ~AnimOperationManager();
    // The lane's waiting banners, oldest first, without those that started
    // or were withdrawn.
    QList<std::weak_ptr<AnimOperation>>& waiting(bool oddLane);
    void withdraw(const AnimOperation::Ptr& op);

    QPointer<kit::View> parentView_;
    std::unique_ptr<kit::OperationQueue> queue1_;
    std::unique_ptr<kit::OperationQueue> queue2_;
    QHash<QString, AnimOperation::Ptr> operationCache_;
    QList<std::weak_ptr<AnimOperation>> waiting1_, waiting2_;
    QString giftName_;
    bool hasGiftName_ = false;
};
