/*
 * Maps a JSON chat message into a shared row through a field schema built once: keys "nickname",
 * "content" and "gradeid".
 */
#include "live/room/KTChatModel.h"

const kit::ModelSchema<KTChatModel>& KTChatModel::schema()
{
    static const auto s = kit::ModelSchema<KTChatModel>()
                              .field("nickname", &KTChatModel::nickname)
                              .field("content", &KTChatModel::content)
                              .field("gradeid", &KTChatModel::gradeid);
    return s;
}

KTChatModel::Ptr KTChatModel::chatWithDict(const QJsonObject& dict)
{
    auto model = std::make_shared<KTChatModel>();
    kit::Mapper::fill(*model, dict);
    return model;
}
