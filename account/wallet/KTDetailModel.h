#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One transaction record as the API server lists it.
struct KTDetailModel {
    QString createtime;
    QString ry;
    QString specialdes;
    QString paymentby;
    QString realprice;

    static const kit::ModelSchema<KTDetailModel>& schema();
};
