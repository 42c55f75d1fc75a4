#pragma once

#include "platform/ui/graphics/Image.h"

#include <QString>
#include <memory>

// What one gift banner shows: the sender's avatar and nickname, the gift text
// after "送了" (also what makes a repeat a combo), the gift picture and the
// count it starts from.
class GiftModel {
public:
    using Ptr = std::shared_ptr<GiftModel>;
    static Ptr create() { return std::make_shared<GiftModel>(); }

    kit::Image headImage; // may be null
    kit::Image giftImage;
    QString name;
    QString giftName;
    qint64 giftCount = 0;
};
