/*
 * Maps aautoid and theme to JSON keys of the same name, for listFromJson in the help list.
 */
#include "account/settings/KTHelpModel.h"

const kit::ModelSchema<KTHelpModel>& KTHelpModel::schema()
{
    static const auto s = kit::ModelSchema<KTHelpModel>()
        .field("aautoid", &KTHelpModel::aautoid)
        .field("theme", &KTHelpModel::theme);
    return s;
}
