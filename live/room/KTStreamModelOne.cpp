/*
 * Builds, once, the JSON mapping of a stream description. The key "id" fills ID, the other scalar
 * fields and profiles use their own names, and "hosts" is mapped as a nested record rather than as
 * a plain field.
 */
#include "live/room/KTStreamModelOne.h"

const kit::ModelSchema<KTStreamModelOne>& KTStreamModelOne::schema()
{
    static const auto s = kit::ModelSchema<KTStreamModelOne>()
        .field("id", &KTStreamModelOne::ID)
        .field("createdAt", &KTStreamModelOne::createdAt)
        .field("updatedAt", &KTStreamModelOne::updatedAt)
        .field("title", &KTStreamModelOne::title)
        .field("hub", &KTStreamModelOne::hub)
        .field("disabled", &KTStreamModelOne::disabled)
        .field("publishKey", &KTStreamModelOne::publishKey)
        .field("publishSecurity", &KTStreamModelOne::publishSecurity)
        .field("profiles", &KTStreamModelOne::profiles)
        .nested("hosts", &KTStreamModelOne::hosts);
    return s;
}
