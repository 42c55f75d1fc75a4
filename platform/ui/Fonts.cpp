/*
 * Loads the application font and an optional emoji font once per process, then serves their family
 * names. install() does the work, and family(), families() and emojiFamily() each call it first,
 * so the first of any of these triggers loading. The three globals hold the outcome, shared by
 * every call. When the emoji font loads it becomes a substitution for the main family. When a
 * QGuiApplication exists, both families become the application's default font at 17 pixels.
 */
#include "platform/ui/Fonts.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace kit {

namespace {
QString g_family;
QString g_emoji;
// Set on the first install() call whether loading succeeds or not, so a missing font is looked for
// and warned about only once.
bool g_tried = false;

// The first family of the font file at `path`, or nothing.
QString load(const QString& path)
{
    // A missing file or a font the database rejects both give -1, which leads to an empty family.
    const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.first();
}

QString fromEnvironment(const char* name, const char* fallback)
{
    const QString path = qEnvironmentVariable(name);
    return path.isEmpty() ? QString::fromLatin1(fallback) : path;
}
} // namespace

bool Fonts::install()
{
    if (g_tried)
        return !g_family.isEmpty();
    // Set before loading, so the nested families() call below returns at once instead of loading
    // again.
    g_tried = true;
    const QString path = fromEnvironment("VELTORA_FONT", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    g_family = load(path);
    if (g_family.isEmpty()) {
        qWarning() << "kit::Fonts: application font not found at" << path;
        return false;
    }
    const QString emojiPath =
        fromEnvironment("VELTORA_EMOJI_FONT", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    g_emoji = load(emojiPath);
    if (g_emoji.isEmpty())
        qWarning() << "kit::Fonts: emoji font not found at" << emojiPath << "(emoji show as boxes)";
    else
        QFont::insertSubstitution(g_family, g_emoji);
    if (qGuiApp) {
        QFont f;
        f.setFamilies(families());
        f.setPixelSize(17);
        QGuiApplication::setFont(f);
    }
    return true;
}

QString Fonts::family()
{
    install();
    // Falls back to the application's current default family when the font could not be loaded.
    return g_family.isEmpty() ? QGuiApplication::font().family() : g_family;
}

QStringList Fonts::families()
{
    install();
    QStringList out{family()};
    if (!g_emoji.isEmpty())
        out << g_emoji;
    return out;
}

QString Fonts::emojiFamily()
{
    install();
    return g_emoji;
}

} // namespace kit
