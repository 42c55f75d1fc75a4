#pragma once

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace standin {

// The pictures the stand-in serves (avatars, room tiles, banners), drawn by
// itself: a diagonal gradient of one hue with a short label in the middle.
// A path ending in ".png" is drawn as PNG, any other as JPEG.
//
// Pictures are registered by path and drawn once per process: the first
// request (or drawAll) draws one, later requests and other stand-ins with the
// same picture reuse the bytes. Needs a QGuiApplication (for the fonts).
class SamplePictures {
public:
    struct Picture {
        QByteArray bytes;
        QByteArray contentType; // "image/png" or "image/jpeg"
    };

    // `path` as served, without a leading "/": "static/room/1101.jpg".
    void add(const QString& path, const QString& label, int hue, QSize size);
    bool contains(const QString& path) const { return specs_.contains(path); }
    QStringList paths() const { return specs_.keys(); }

    // The encoded picture; nothing for a path that was not added.
    std::optional<Picture> picture(const QString& path) const;
    // Draws every registered picture now.
    void drawAll() const;

    // One picture, drawn and encoded ("png" or "jpg").
    static QByteArray draw(const QString& label, int hue, QSize size, const char* format);

private:
    struct Spec {
        QString label;
        int hue = 0;
        QSize size;
    };
    QHash<QString, Spec> specs_;
};

} // namespace standin
