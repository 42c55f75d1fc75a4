/*
 * Builds the two channel-list paths by joining fixed file names onto the Documents folder; nothing
 * is read or written here.
 */
#include "content/home/KTChannelFiles.h"

#include "platform/core/data/Folders.h"

#include <QDir>

QString KTChannelFiles::selectedPath() { return QDir(kit::Folders::documents()).filePath("secetedType.plist"); }

QString KTChannelFiles::hiddenPath() { return QDir(kit::Folders::documents()).filePath("noSecetedType.plist"); }
