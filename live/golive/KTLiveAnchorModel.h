#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The go-live request: the host's room and token, the broadcast's title as
// typed and its topic number ("1" to "4"); status is always "1". Written to
// the request's parameters by the model mapper under the field names.
struct KTLiveAnchorModel {
    QString roomid;
    QString accesstoken;
    QString status;
    QString title;
    QString type;

    static const kit::ModelSchema<KTLiveAnchorModel>& schema();
};
