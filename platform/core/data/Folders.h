#pragma once

#include <QString>

namespace kit {

// The application's folders, all under one root: $VELTORA_HOME, else
// ~/.local/share/veltora. Tests point VELTORA_HOME at a temporary folder.
class Folders {
public:
    static QString root();
    static QString documents(); // <root>/Documents, created on demand
    static QString caches();    // <root>/Caches, created on demand
    // Overrides the root for this process (empty: back to the environment).
    static void setRoot(const QString& path);
};

} // namespace kit
