/*
 * Builds an RTMP play URL from a stream model's host, hub and title.
 */
#include "live/room/KTPlayerTool.h"

#include "live/room/KTStreamModelOne.h"

QString KTPlayerTool::getPlayerUrl(const KTStreamModelOne& model)
{
    return QStringLiteral("rtmp://%1/%2/%3").arg(model.hosts.play.rtmp, model.hub, model.title);
}
