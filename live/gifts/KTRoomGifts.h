#pragma once

#include "platform/ui/graphics/Image.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kit {
class View;
}

// The gifts a live room relays, as both room screens show them: which gifts
// count, the banner each one feeds into the gift-banner lanes over the
// screen, and the car that drives across the screen for the sports car. It
// is a child of its screen; the screen hands it each received "gifts"
// message.
class KTRoomGifts : public QObject {
    Q_OBJECT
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

    // Banners and cars go over screenView.
    KTRoomGifts(kit::View* screenView, QObject* parent);

    // Reads a "gifts" message.
    static Received read(const QJsonObject& message);

    // Shows a received "gifts" message: its banner, its car, or nothing (a
    // message that does not count, an unknown gift). Answers what it read.
    Received receive(const QJsonObject& message);
    // Shows a gift read from message.
    void show(const Received& gift, const QJsonObject& message);

    // Feeds one banner to the gift-banner queue with the screen's view as
    // the lanes' parent. The sender's avatar is taken only from the image
    // cache.
    void presentBanner(const QString& text, const QString& idCard, const QImage& imageName,
                       const kit::Image& giftImage, const QJsonObject& dict);

    // The car with the text drives in over the screen, stops, and leaves.
    kit::View* driveCar(const QString& text);
    // The cars still on their way, oldest first.
    QList<kit::View*> cars() const;

private:
    QPointer<kit::View> screenView_;
    QList<QPointer<kit::View>> cars_;
};
