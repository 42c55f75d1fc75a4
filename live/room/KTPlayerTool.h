#pragma once

#include <QString>

struct KTStreamModelOne;

// The play URL of a stream description.
class KTPlayerTool {
public:
    // "rtmp://<play host>/<hub>/<title>", the parts inserted as they stand:
    // nothing is checked, trimmed or percent-encoded.
    static QString getPlayerUrl(const KTStreamModelOne& model);
};
