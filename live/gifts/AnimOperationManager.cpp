#include "live/gifts/AnimOperationManager.h"

#include "platform/core/data/Json.h"
#include "platform/core/threads/OperationQueue.h"
#include "platform/ui/view/View.h"

#include <algorithm>

AnimOperationManager* AnimOperationManager::sharedManager()
{
    // Lives for the whole run, its lanes with it.
    static AnimOperationManager* manager = new AnimOperationManager;
    return manager;
}

AnimOperationManager::AnimOperationManager() = default;
AnimOperationManager::~AnimOperationManager() = default;

kit::OperationQueue* AnimOperationManager::queue1()
{
    if (!queue1_)
        queue1_ = std::make_unique<kit::OperationQueue>(QStringLiteral("giftLane1"), kit::OperationQueue::Thread::Main);
    return queue1_.get();
}

kit::OperationQueue* AnimOperationManager::queue2()
{
    if (!queue2_)
        queue2_ = std::make_unique<kit::OperationQueue>(QStringLiteral("giftLane2"), kit::OperationQueue::Thread::Main);
    return queue2_.get();
}

void AnimOperationManager::animWithUserID(const QString& userID, const GiftModel::Ptr& model,
                                          FinishedBlock finishedBlock)
{
    if (!model)
        return;
    const bool sameGift = hasGiftName_ && giftName_ == model->giftName;
    auto cached = operationCache_.constFind(userID);
    // The user's banner must be of this very gift too: another sender's gift
    // of this text never counts up on a banner of another gift.
    if (sameGift && cached != operationCache_.constEnd() && cached.value()->model() &&
        cached.value()->model()->giftName == model->giftName) {
        const AnimOperation::Ptr& waiting = cached.value();
        PresentView* banner = waiting->presentView();
        if (banner && banner->superview()) {
            banner->shakeNumberLabel();
        } else if (GiftModel::Ptr shownModel = waiting->model()) {
            // Still waiting in its lane: the banner starts with the raised
            // count when its turn comes (a hide timer started now could
            // reset the count before the banner is ever seen).
            shownModel->giftCount = std::max<qint64>(shownModel->giftCount, 1) + 1;
        }
        return;
    }
    // Another gift never takes the place of a banner still waiting: every
    // gift shows, in the order it came.

    auto op = AnimOperation::animOperationWithUserID(userID, model, {});
    // The wrapper forgets the user's banner only while the entry is still
    // this banner's (a newer banner of the same user may have replaced it).
    std::weak_ptr<AnimOperation> weakOp = op;
    op->setFinishedBlock([finishedBlock, userID, weakOp](bool finished, qint64 count) {
        if (finishedBlock)
            finishedBlock(finished, count);
        auto& cache = sharedManager()->operationCache_;
        auto it = cache.find(userID);
        if (it != cache.end() && it.value() == weakOp.lock())
            cache.erase(it);
    });
    op->presentView()->setAnimCount(0);
    model->giftCount = 1;
    op->setListView(parentView_);
    operationCache_.insert(userID, op);

    const qint64 n = kit::Json::intValue(QJsonValue(userID));
    const bool odd = n % 2 != 0;
    const double y = odd ? kOddLaneY : kEvenLaneY;
    const double pw = parentView_ ? parentView_->frame().width() : 0;
    const QRectF start(-pw / 2, y, pw / 2, 40);
    op->presentView()->setFrame(start);
    op->presentView()->setOriginFrame(start);
    auto& lane = waiting(odd);
    while (lane.size() >= kMaxWaiting)
        withdraw(lane.takeFirst().lock());
    lane.append(op);
    (odd ? queue1() : queue2())->addOperation(op);

    giftName_ = model->giftName;
    hasGiftName_ = true;
}

void AnimOperationManager::cancelOperationWithLastUserID(const QString& userID)
{
    if (userID.isNull())
        return;
    auto it = operationCache_.find(userID);
    if (it == operationCache_.end())
        return;
    AnimOperation::Ptr op = it.value();
    // A banner already on its way plays on.
    if (op->isExecuting() || op->isFinished())
        return;
    withdraw(op);
}

void AnimOperationManager::withdraw(const AnimOperation::Ptr& op)
{
    if (!op)
        return;
    op->withdraw();
    // A withdrawn banner never shows and never reports: it must not keep
    // taking the user's later gifts as combos.
    for (auto it = operationCache_.begin(); it != operationCache_.end(); ++it)
        if (it.value() == op) {
            operationCache_.erase(it);
            break;
        }
}

QList<std::weak_ptr<AnimOperation>>& AnimOperationManager::waiting(bool oddLane)
{
    auto& lane = oddLane ? waiting1_ : waiting2_;
    lane.removeIf([](const std::weak_ptr<AnimOperation>& w) {
        const auto op = w.lock();
        return !op || op->isExecuting() || op->isFinished() || op->isCancelled();
    });
    return lane;
}

int AnimOperationManager::waitingCount(bool oddLane) { return int(waiting(oddLane).size()); }

void AnimOperationManager::cancelOperationWithLastUserID(const QJsonValue& userID)
{
    if (userID.isString())
        cancelOperationWithLastUserID(userID.toString());
}

void AnimOperationManager::resetForTesting()
{
    operationCache_.clear();
    waiting1_.clear();
    waiting2_.clear();
    giftName_.clear();
    hasGiftName_ = false;
    parentView_ = nullptr;
}
