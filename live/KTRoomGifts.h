#pragma once

#include "platform/ui/Image.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

namespace kit {
class View;
}

// How both room screens take in a gift the room relays: which gifts count,
// what banner or car each one gives, feeding the gift-banner queue and the
// car's drive across the screen.
class KTRoomGifts {
public:
    struct Received {
        enum class Kind {
            NotCounted, // "code" is not exactly the text "11"
            Unknown,    // counted, but no gift of that id
            Banner,     // text and picture for the banner queue
            Car,        // text for the car drive
        };
        Kind kind = Kind::NotCounted;
        QString text;
        QString nickname;
        kit::Image picture;
    };

    // Reads a "gifts" message.
    static Received read(const QJsonObject& message);

    // Feeds one banner to the gift-banner queue with parent as the lanes'
    // parent. The sender's avatar is taken only from the image cache.
    static void presentBanner(kit::View* parent, const QString& text, const QString& idCard, const QImage& imageName,
                              const kit::Image& giftImage, const QJsonObject& dict);

    // The car with the text drives in over parent, stops, and leaves.
    static kit::View* driveCar(kit::View* parent, const QString& text);
};
