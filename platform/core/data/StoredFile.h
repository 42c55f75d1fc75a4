#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace kit {

// Reading back what the application stored (records, archives, settings,
// cached pictures). Only a regular file is read (a link to one counts), and
// only up to a bound: a FIFO, a device, a link to /dev/zero or a file grown
// far past anything the application writes is never opened for a blocking
// read nor read whole, so a damaged folder cannot hold or flood a start.
//
// load() and vet() set such a bad file aside: it is renamed beside itself
// ("<name>.bad", "<name>.bad-2", ...; never deleted, so it can still be looked
// at) and reported to the application, which tells the user; the caller then
// goes on as if the file were missing. A record whose reader parses it is
// damaged as well when its bytes do not parse (a file cut short, say), and is
// set aside the same way, before a save could write over it.
//
// A damaged file that cannot be renamed (a read-only folder) stays where it
// is, untouched: it is reported as not set aside, and held(): the writers of
// that file leave it as it is for the rest of the run, so what was read as
// missing is never saved over it.
class StoredFile {
public:
    // Well above any file the application writes.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

    enum class State {
        Missing, // no such file, or it could not be opened
        Read,    // a regular file within the bound: its bytes
        Bad,     // not a regular file, or larger than the bound
    };
    struct Contents {
        State state = State::Missing;
        QByteArray bytes;
    };

    // The whole file when it is a regular file of at most maxBytes. Never
    // blocks on a FIFO or a device and never reads more than maxBytes + 1.
    static Contents read(const QString& path, qint64 maxBytes = kMaxBytes);

    // As read(); a bad file is set aside and reported. Nothing for a missing
    // or bad file.
    static std::optional<QByteArray> load(const QString& path, qint64 maxBytes = kMaxBytes);

    // Whether a record's bytes are of its form: its reader parses them.
    using Parses = std::function<bool(const QByteArray& bytes)>;
    // As load(), for a record its reader parses: a file whose bytes do not
    // parse is damaged, set aside and reported like a bad one, and nothing
    // is answered. The reader keeps what it parsed from the call to parses.
    static std::optional<QByteArray> load(const QString& path, const Parses& parses, qint64 maxBytes = kMaxBytes);

    // For readers that open the file themselves (the settings file): true
    // when the file is missing or a regular file within the bound; a bad one
    // is set aside and reported, and false answered.
    static bool vet(const QString& path, qint64 maxBytes = kMaxBytes);

    // For a reader that parses the file itself and found it damaged: it is
    // set aside and reported. True when it was set aside (nothing is left at
    // path); false when it had to stay where it is (it is held then).
    static bool damaged(const QString& path);

    // Settings in an ini file, which QSettings reads and writes itself: a bad
    // file is set aside first, and one with a line QSettings cannot read is
    // damaged. When a bad or damaged file has to stay where it is, the
    // settings are kept in memory only, so the file is neither read nor
    // written over (they are not saved this run; QSettings keeps the values
    // of every such file in one store, which the application's two settings
    // files can share: their keys never meet).
    static std::unique_ptr<QSettings> openSettings(const QString& path);

    // Whether path is a bad or damaged file that could not be set aside: it
    // is to be left as it is, and not written over, until it is set aside or
    // is found missing or whole by a later load().
    static bool held(const QString& path);

    // Renames the file aside, onto a name nothing else has taken, even
    // meanwhile; answers the new name (empty when it could not).
    static QString setAside(const QString& path);

    // A bad or damaged file found: where it was, and the name it was given
    // (empty when it could not be renamed and stays where it was).
    struct Damage {
        QString path;
        QString setAsideAs;
        bool operator==(const Damage&) const = default;
    };
    // How the application tells the user: runs on the main thread with the
    // files found bad or damaged since the last call, once for several found
    // together. A file that has to stay where it is is reported once a run.
    // Files found before a reporter is installed wait for it. An empty
    // reporter stops reporting (they wait).
    using Reporter = std::function<void(const QList<Damage>& files)>;
    static void setReporter(Reporter reporter);
    // The files found and not reported yet (tests).
    static QList<Damage> unreported();
};

} // namespace kit
