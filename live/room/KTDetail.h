#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// One receiver of a red packet: who grabbed it and how many diamonds.
struct KTDetail {
    QString nickname;
    QString amoney;    // the amount received
    QString ismax;     // whether it was the largest share (not shown)
    QString headimage; // avatar URL

    static const kit::ModelSchema<KTDetail>& schema();
    // The receivers of a "redpacketdetail" answer's "redinfo".
    static QList<KTDetail> listFromJson(const QJsonArray& redinfo);
};
