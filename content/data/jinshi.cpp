/*
 * Maps the feed's JSON keys to jinshi fields, with "id" read into ID. The schema is built on the
 * first call and then reused.
 */
#include "content/data/jinshi.h"

const kit::ModelSchema<jinshi>& jinshi::schema()
{
    static const auto s = kit::ModelSchema<jinshi>()
        .field("id", &jinshi::ID)
        .field("post_title", &jinshi::post_title)
        .field("post_excerpt", &jinshi::post_excerpt)
        .field("post_date", &jinshi::post_date)
        .field("post_source", &jinshi::post_source)
        .field("smeta", &jinshi::smeta);
    return s;
}
