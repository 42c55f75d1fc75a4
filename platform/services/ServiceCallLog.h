#pragma once

#include <QString>
#include <QStringList>

namespace kit {

// One shared record of the calls made into the platform services, in the
// order they were made, so that a test can read which component was started
// before which. Entries are short "Component.call detail" lines; they never
// hold secrets (a secret is recorded only as present or absent).
class ServiceCallLog {
public:
    static void record(const QString& entry);
    static QStringList entries();
    // The entries that start with `prefix` ("Messaging." for one component).
    static QStringList entries(const QString& prefix);
    // Position of the first entry starting with `prefix`, or -1.
    static int indexOf(const QString& prefix);
    static void clear();
};

} // namespace kit
