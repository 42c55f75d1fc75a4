#pragma once

#include "live/room/KTStreamModelTwo.h"
#include "platform/core/data/ModelMapper.h"

#include <QJsonValue>
#include <QString>

// The stream description the API answers for one live stream: identity,
// hub and title, publishing settings and host names. Filled from the reply's
// "result" by the model mapper ("id" fills ID) and written back the same way
// for the publisher.
struct KTStreamModelOne {
    QString ID;
    QString createdAt;
    QString updatedAt;
    QString title;   // last segment of the play URL
    QString hub;     // middle segment of the play URL
    QString disabled;
    QString publishKey;
    QString publishSecurity;
    QJsonValue profiles{QJsonValue::Undefined}; // the list as the JSON gives it
    KTStreamModelTwo hosts;

    static const kit::ModelSchema<KTStreamModelOne>& schema();
};
