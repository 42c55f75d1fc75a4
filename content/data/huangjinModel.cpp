/*
 * Maps JSON keys to huangjinModel fields: the six post keys and also snapshots and articleID. The
 * schema is built on the first call and reused afterwards.
 */
#include "content/data/huangjinModel.h"

const kit::ModelSchema<huangjinModel>& huangjinModel::schema()
{
    static const auto s = kit::ModelSchema<huangjinModel>()
        .field("id", &huangjinModel::ID)
        .field("post_title", &huangjinModel::post_title)
        .field("post_excerpt", &huangjinModel::post_excerpt)
        .field("post_date", &huangjinModel::post_date)
        .field("post_source", &huangjinModel::post_source)
        .field("smeta", &huangjinModel::smeta)
        .field("snapshots", &huangjinModel::snapshots)
        .field("articleID", &huangjinModel::articleID);
    return s;
}
