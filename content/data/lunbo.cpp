/*
 * Maps a banner post's four JSON keys onto the lunbo fields of the same names.
 */
#include "content/data/lunbo.h"

const kit::ModelSchema<lunbo>& lunbo::schema()
{
    static const auto s = kit::ModelSchema<lunbo>()
        .field("autoID", &lunbo::autoID)
        .field("nickName", &lunbo::nickName)
        .field("imageUrl", &lunbo::imageUrl)
        .field("theme", &lunbo::theme);
    return s;
}
