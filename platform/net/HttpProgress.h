#pragma once

#include <QtGlobal>

namespace kit {

// How far a transfer has come: the upload of a POST's body, the download of
// a GET's reply. The total is -1 while it is unknown.
struct HttpProgress {
    qint64 completedUnitCount = 0;
    qint64 totalUnitCount = -1;
};

} // namespace kit
