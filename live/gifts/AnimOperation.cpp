#include "live/gifts/AnimOperation.h"

AnimOperation::Ptr AnimOperation::animOperationWithUserID(const QString&, const GiftModel::Ptr& model,
                                                          FinishedBlock finishedBlock)
{
    auto op = std::make_shared<AnimOperation>();
    // Let go later: the operation may end inside the banner's own report.
    op->presentView_.reset(new PresentView, kit::Deletion::Later);
    op->model_ = model;
    op->finishedBlock_ = std::move(finishedBlock);
    return op;
}

AnimOperation::AnimOperation() = default;

void AnimOperation::start()
{
    if (isCancelled()) {
        setFinished(true);
        return;
    }
    setExecuting(true);
    show();
}

void AnimOperation::withdraw()
{
    if (isExecuting() || isFinished())
        return;
    cancel();
    presentView_.reset();
}

void AnimOperation::show()
{
    PresentView* banner = presentView_;
    if (!banner || !listView_) {
        // The screen went while the banner waited.
        complete(true, 0);
        return;
    }
    banner->setModel(model_);
    banner->setOriginFrame(banner->frame());
    banner->showIn(listView_);
    std::weak_ptr<AnimOperation> weak = std::static_pointer_cast<AnimOperation>(shared_from_this());
    // The screen may take the banner with it before it hides.
    QObject::connect(banner, &QObject::destroyed, [weak] {
        if (auto self = weak.lock())
            self->complete(true, 0);
    });
    banner->animateWithCompleteBlock([weak](bool finished, qint64 count) {
        if (auto self = weak.lock())
            self->complete(finished, count);
    });
}

void AnimOperation::complete(bool finished, qint64 count)
{
    if (completed_)
        return;
    // Keep ourselves alive through the queue letting go of us.
    auto self = shared_from_this();
    if (finished)
        completed_ = true;
    FinishedBlock block = finishedBlock_;
    setFinished(finished);
    if (block)
        block(finished, count);
}
