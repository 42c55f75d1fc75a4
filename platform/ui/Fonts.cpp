#include "platform/ui/Fonts.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace kit {

namespace {
QString g_family;
bool g_tried = false;
}

bool Fonts::install()
{
    if (g_tried)
        return !g_family.isEmpty();
    g_tried = true;
    QString path = qEnvironmentVariable("VELTORA_FONT");
    if (path.isEmpty())
        path = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            g_family = families.first();
    }
    if (g_family.isEmpty()) {
        qWarning() << "kit::Fonts: application font not found at" << path;
        return false;
    }
    if (qGuiApp) {
        QFont f(g_family);
        f.setPixelSize(17);
        QGuiApplication::setFont(f);
    }
    return true;
}

QString Fonts::family()
{
    install();
    return g_family.isEmpty() ? QGuiApplication::font().family() : g_family;
}


} // namespace kit
