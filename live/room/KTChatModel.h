#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QJsonObject>
#include <QString>
#include <memory>

// One row of a room's chat: who said it, what, and at which level. The cell
// that shows the row writes the row's height back into it, so rows are
// shared between the list and its cells (KTChatModel::Ptr).
struct KTChatModel {
    using Ptr = std::shared_ptr<KTChatModel>;

    QString nickname;
    QString content;
    QString gradeid;
    // Written by KTChatCell::setModel; 0 until a cell has shown the row.
    double cellHeight = 0;

    static const kit::ModelSchema<KTChatModel>& schema();

    // A row from a whole "chat" message (or any dictionary): "nickname",
    // "content" and "gradeid" fill their fields, every other key is ignored.
    static Ptr chatWithDict(const QJsonObject& dict);
};
