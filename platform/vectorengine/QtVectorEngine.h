#pragma once

#include "platform/ui/graphics/VectorEngine.h"

namespace kit {

// The vector engine over Qt Svg.
class QtVectorEngine : public VectorEngine {
public:
    std::unique_ptr<VectorPicture> parse(const QString& path) override;
};

} // namespace kit
