/*
 * Queues gift banner animations on two lanes made on first use, keeping each user's current
 * operation in operationCache_. A gift whose name matches the last one queued, from a user still
 * cached, only shakes that banner's number. Otherwise the user's cached operation is cancelled and
 * a new one is queued on a lane picked by the parity of the user ID. Each operation's finished
 * block removes its user from the cache through the shared manager.
 */
#include "live/AnimOperationManager.h"

#include "platform/core/Json.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/View.h"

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
        queue1_ = std::make_unique<kit::OperationQueue>(QStringLiteral("giftLane1"));
    return queue1_.get();
}

kit::OperationQueue* AnimOperationManager::queue2()
{
    if (!queue2_)
        queue2_ = std::make_unique<kit::OperationQueue>(QStringLiteral("giftLane2"));
    return queue2_.get();
}

void AnimOperationManager::animWithUserID(const QString& userID, const GiftModel::Ptr& model,
                                          FinishedBlock finishedBlock)
{
    if (!model)
        return;
    // The name is the last gift queued by anyone. A rose from A and then a rose from uncached B
    // still gives B a new operation.
    const bool sameGift = hasGiftName_ && giftName_ == model->giftName;
    auto cached = operationCache_.constFind(userID);
    if (sameGift && cached != operationCache_.constEnd()) {
        if (PresentView* banner = cached.value()->presentView())
            banner->shakeNumberLabel();
        return;
    }
    if (!sameGift)
        cancelOperationWithLastUserID(userID);

    auto op = AnimOperation::animOperationWithUserID(userID, model, {});
    // The wrapper forgets the user's banner, whichever it is by then.
    op->setFinishedBlock([finishedBlock, userID](bool finished, qint64 count) {
        if (finishedBlock)
            finishedBlock(finished, count);
        sharedManager()->operationCache_.remove(userID);
    });
    // The banner count restarts and the passed-in model's count is set to 1.
    op->presentView()->setAnimCount(0);
    model->giftCount = 1;
    op->setListView(parentView_);
    operationCache_.insert(userID, op);

    const qint64 n = kit::Json::intValue(QJsonValue(userID));
    // Odd IDs take lane 1 at kOddLaneY, even ones lane 2 at kEvenLaneY.
    const bool odd = n % 2 != 0;
    const double y = odd ? kOddLaneY : kEvenLaneY;
    const double pw = parentView_ ? parentView_->frame().width() : 0;
    // The banner starts off the left edge, half the parent's width. A 375-wide parent gives x
    // -187.5, width 187.5, height 40; with no parent it is zero-wide at x 0.
    const QRectF start(-pw / 2, y, pw / 2, 40);
    op->presentView()->setFrame(start);
    op->presentView()->setOriginFrame(start);
    (odd ? queue1() : queue2())->addOperation(op);

    giftName_ = model->giftName;
    hasGiftName_ = true;
}

void AnimOperationManager::cancelOperationWithLastUserID(const QString& userID)
{
    // A null ID is ignored, while an empty one is still looked up.
    if (userID.isNull())
        return;
    auto it = operationCache_.constFind(userID);
    if (it != operationCache_.constEnd())
        it.value()->cancel();
}

void AnimOperationManager::cancelOperationWithLastUserID(const QJsonValue& userID)
{
    // Only string IDs cancel; numeric IDs are not converted.
    if (userID.isString())
        cancelOperationWithLastUserID(userID.toString());
}

void AnimOperationManager::resetForTesting()
{
    // The lanes and their queued operations are left as they are.
    operationCache_.clear();
    giftName_.clear();
    hasGiftName_ = false;
    parentView_ = nullptr;
}
