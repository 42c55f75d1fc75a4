#include "platform/ui/graphics/Fonts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace kit {

namespace {
QString g_family;
QString g_whole; // behind a cut-down main font, for what it lacks
QString g_emoji;
bool g_tried = false;

// The first family of the font file at `path`, or nothing.
QString load(const QString& path)
{
    const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.first();
}

// `family` as the system's font list has it (fontconfig's cache lists the
// system's fonts without opening them), else the first family of the file at
// `path`: adding a file the system already lists would only open and scan it
// again. A file named in the environment (`variable`) is always taken as
// given.
QString systemOrFile(const char* variable, const QString& family, const QString& path)
{
    const QString chosen = qEnvironmentVariable(variable);
    if (!chosen.isEmpty())
        return load(chosen);
    return QFontDatabase::hasFamily(family) ? family : load(path);
}

const char* const kWholePath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kWholeFamily = "WenQuanYi Micro Hei";
} // namespace

bool Fonts::install()
{
    if (g_tried)
        return !g_family.isEmpty();
    g_tried = true;
    const QString whole = QString::fromLatin1(kWholePath), wholeFamily = QString::fromLatin1(kWholeFamily);
    QString path = qEnvironmentVariable("VELTORA_FONT");
    if (path.isEmpty() && qApp) {
        // The cut-down face the build leaves beside the program, with the
        // whole font behind it for the characters it lacks.
        const QString cut = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/VeltoraHei.ttf");
        g_family = QFile::exists(cut) ? load(cut) : QString();
        if (!g_family.isEmpty())
            g_whole = systemOrFile("VELTORA_FONT", wholeFamily, whole);
    }
    if (g_family.isEmpty())
        g_family = systemOrFile("VELTORA_FONT", wholeFamily, whole);
    if (g_family.isEmpty()) {
        qWarning() << "kit::Fonts: application font not found at" << (path.isEmpty() ? whole : path);
        return false;
    }
    if (!g_whole.isEmpty())
        QFont::insertSubstitution(g_family, g_whole);
    const QString emojiPath = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    g_emoji = systemOrFile("VELTORA_EMOJI_FONT", QStringLiteral("Noto Color Emoji"), emojiPath);
    if (g_emoji.isEmpty())
        qWarning() << "kit::Fonts: emoji font not found at"
                   << qEnvironmentVariable("VELTORA_EMOJI_FONT", emojiPath) << "(emoji show as boxes)";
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
    return g_family.isEmpty() ? QGuiApplication::font().family() : g_family;
}

QStringList Fonts::families()
{
    install();
    QStringList out{family()};
    if (!g_whole.isEmpty())
        out << g_whole;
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
