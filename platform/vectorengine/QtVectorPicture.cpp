/*
 * Wraps a QSvgRenderer loaded from a file path, which answers validity, default size and painting.
 */
#include "platform/vectorengine/QtVectorPicture.h"

namespace kit {

QtVectorPicture::QtVectorPicture(const QString& path)
    : svg_(path)
{
}

bool QtVectorPicture::isValid() const { return svg_.isValid(); }

QSizeF QtVectorPicture::defaultSize() const { return svg_.defaultSize(); }

void QtVectorPicture::render(QPainter* painter) { svg_.render(painter); }

} // namespace kit
