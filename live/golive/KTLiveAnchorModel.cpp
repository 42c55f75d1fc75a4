/*
 * Maps each of the five fields to the request parameter of the same name. The schema is built on
 * the first call and reused after that.
 */
#include "live/golive/KTLiveAnchorModel.h"

const kit::ModelSchema<KTLiveAnchorModel>& KTLiveAnchorModel::schema()
{
    static const auto s = kit::ModelSchema<KTLiveAnchorModel>()
        .field("roomid", &KTLiveAnchorModel::roomid)
        .field("accesstoken", &KTLiveAnchorModel::accesstoken)
        .field("status", &KTLiveAnchorModel::status)
        .field("title", &KTLiveAnchorModel::title)
        .field("type", &KTLiveAnchorModel::type);
    return s;
}
