#pragma once

#include "platform/ui/graphics/Image.h"

#include <QString>

// Named images as the screens use them.
class XHImage {
public:
    // The named image drawn in its own colours, never tinted.
    static kit::Image originalImageWithImageName(const QString& name);
    // The same, stretchable from its centre: left cap = whole part of half its
    // width, top cap = whole part of half its height.
    static kit::Image resizedImage(const QString& name);
};
