#include "live/KTPlayerTool.h"

#include "live/KTStreamModelOne.h"

QString KTPlayerTool::getPlayerUrl(const KTStreamModelOne& model)
{
    return QStringLiteral("rtmp://%1/%2/%3").arg(model.hosts.play.rtmp, model.hub, model.title);
}
