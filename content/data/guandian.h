#pragma once

#include <QString>

// A viewpoint record; nothing makes one yet.
struct guandian {
    QString theme;
    QString snapshots;
    QString createTime;
    QString articleID;
    QString nickName;
};
