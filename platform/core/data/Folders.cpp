/*
 * Returns folders whose root comes from a process override, then VELTORA_HOME, then a default
 * under the home folder, creating each folder whenever it is asked for.
 */
#include "platform/core/data/Folders.h"

#include <QDir>
#include <QStandardPaths>

namespace kit {

namespace {
QString& overrideRoot()
{
    static QString r;
    return r;
}

QString ensure(const QString& path)
{
    // The mkpath result is ignored, so the path returns even if creation failed.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString Folders::root()
{
    if (!overrideRoot().isEmpty())
        return ensure(overrideRoot());
    QString env = qEnvironmentVariable("VELTORA_HOME");
    if (!env.isEmpty())
        return ensure(env);
    return ensure(QDir::homePath() + "/.local/share/veltora");
}

QString Folders::documents() { return ensure(root() + "/Documents"); }
QString Folders::caches() { return ensure(root() + "/Caches"); }
void Folders::setRoot(const QString& path) { overrideRoot() = path; }

} // namespace kit
