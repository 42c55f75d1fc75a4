#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace kit {

// One posted notification: its name, the object that posted it (may be
// absent, and is cleared if that object goes) and its user information.
struct Notification {
    QString name;
    QPointer<QObject> object;
    QVariantMap userInfo;
};

} // namespace kit
