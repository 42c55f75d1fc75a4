#pragma once

#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;

namespace kit {

// One parsed vector picture of the vector engine. Used on one thread at a
// time; any thread may parse and draw its own.
class VectorPicture {
public:
    virtual ~VectorPicture() = default;
    // False when the file did not parse.
    virtual bool isValid() const = 0;
    // Its own size in points.
    virtual QSizeF defaultSize() const = 0;
    // Draws the whole picture into the painter's device.
    virtual void render(QPainter* painter) = 0;
};

// The kit's vector drawing (Qt Svg). It lives in a shared library of its own
// (kit_vector_engine), loaded when a picture is first parsed: the first
// screen's icons come drawn by the build (Image's pre-drawn pictures), so
// starting the application maps and relocates none of it. The engine's
// library depends on Qt only.
class VectorEngine {
public:
    virtual ~VectorEngine() = default;

    // The picture at `path`, parsed now (never null; invalid when it does
    // not parse). Any thread.
    virtual std::unique_ptr<VectorPicture> parse(const QString& path) = 0;

    // The engine, loaded on the first call (from any thread); null, with a
    // warning saying why, when its library cannot be loaded.
    static VectorEngine* shared();

    // The library's file name and the entry point it exports.
    static constexpr const char* kLibraryName = "libkit_vector_engine.so";
    static constexpr const char* kEntryPoint = "kit_vector_engine_create";
};

} // namespace kit
