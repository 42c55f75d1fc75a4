#pragma once

#include <QList>
#include <QString>
#include <optional>

// One gift of the room's fixed catalogue. All values are texts.
struct KTGift {
    int tag = 0;             // the panel item showing it (0-11)
    QString giftid;          // "101" to "112"
    QString giftname;
    QString giftprice;       // the price the "gifts" message carries
    QString priceShown;      // the price the panel item shows
    QString experience;      // the panel item's experience label
    QString picture;         // image name: panel item and banner picture
    QString receiptText;     // "%@个【...】" (with the count); empty for the car

    // The receipt text filled with a count.
    QString receiptWithCount(const QString& count) const;
};

// The twelve gifts a viewer can send, used by both room screens.
class KTGiftCatalogue {
public:
    static const QList<KTGift>& gifts();
    static int count() { return int(gifts().size()); }
    // The gift of a panel tag (0-11); nothing outside.
    static std::optional<KTGift> giftForTag(int tag);
    // The gift of a received giftid read as an integer (101-112).
    static std::optional<KTGift> giftForId(qint64 giftid);

    // The car's gift id, and the text of its drive ("%@" the sender's nickname).
    static constexpr qint64 kCarGiftId = 112;
    static QString carText(const QString& nickname);
};
