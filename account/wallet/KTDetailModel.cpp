/*
 * Maps the five JSON keys of a record onto KTDetailModel's fields of the same names; the schema is
 * built once, on first call, and reused.
 */
#include "account/wallet/KTDetailModel.h"

const kit::ModelSchema<KTDetailModel>& KTDetailModel::schema()
{
    static const auto s = kit::ModelSchema<KTDetailModel>()
        .field("createtime", &KTDetailModel::createtime)
        .field("ry", &KTDetailModel::ry)
        .field("specialdes", &KTDetailModel::specialdes)
        .field("paymentby", &KTDetailModel::paymentby)
        .field("realprice", &KTDetailModel::realprice);
    return s;
}
