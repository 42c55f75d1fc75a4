#pragma once

#include <QString>

// Where the home tab's channel lists are kept (property lists in Documents):
// the shown channels, read by the home screen at every appearance, and the
// hidden ones; both written by the channel editor.
class KTChannelFiles {
public:
    static QString selectedPath(); // "secetedType.plist"
    static QString hiddenPath();   // "noSecetedType.plist"
};
