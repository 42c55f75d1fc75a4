#pragma once

#include "platform/ui/graphics/VectorEngine.h"

#include <QSvgRenderer>

namespace kit {

// A vector picture parsed by Qt Svg.
class QtVectorPicture : public VectorPicture {
public:
    explicit QtVectorPicture(const QString& path);

    bool isValid() const override;
    QSizeF defaultSize() const override;
    void render(QPainter* painter) override;

private:
    QSvgRenderer svg_;
};

} // namespace kit
