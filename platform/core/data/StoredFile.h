#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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
// goes on as if the file were missing.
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

    // For readers that open the file themselves (the settings file): true
    // when the file is missing or a regular file within the bound; a bad one
    // is set aside and reported, and false answered.
    static bool vet(const QString& path, qint64 maxBytes = kMaxBytes);

    // Renames the file aside; answers the new name (empty when it could not).
    static QString setAside(const QString& path);

    // How the application tells the user: runs on the main thread with the
    // original paths of the files set aside since the last call, once for
    // several set aside together. Files set aside before a reporter is
    // installed wait for it. An empty reporter stops reporting (they wait).
    using Reporter = std::function<void(const QStringList& paths)>;
    static void setReporter(Reporter reporter);
    // The files set aside and not reported yet (tests).
    static QStringList unreported();
};

} // namespace kit
