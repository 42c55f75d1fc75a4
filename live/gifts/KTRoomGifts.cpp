/*
 * Turns the room's relayed "gifts" messages into what the screen shows. read sorts a message
 * without touching any view; receive reads it, and show hands a car to driveCar and a banner to
 * presentBanner, which passes a GiftModel to the shared AnimOperationManager with the screen's
 * view as the lanes' parent. Both show paths return quietly once the screen's view is gone,
 * because screenView_ is a guarded pointer. cars_ holds guarded pointers to the cars, and null
 * entries are pruned on each new drive; cars() skips any car no longer in a superview.
 */
#include "live/gifts/KTRoomGifts.h"

#include "live/gifts/AnimOperationManager.h"
#include "live/gifts/GSPChatMessage.h"
#include "live/gifts/GiftModel.h"
#include "live/gifts/KTGiftCatalogue.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/MainQueue.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"


KTRoomGifts::Received KTRoomGifts::read(const QJsonObject& m)
{
    Received r;
    const QJsonValue code = m.value("code");
    // Only the text "11" counts. A numeric 11 or a missing code leaves the kind NotCounted with an
    // empty nickname.
    if (!code.isString() || code.toString() != QLatin1String("11"))
        return r;
    r.kind = Received::Kind::Unknown;
    r.nickname = kit::Json::text(m.value("nickname"));
    // The car id is checked before the catalogue lookup, so it gives Car without reaching
    // giftForId. Any other id missing from the catalogue stays Unknown but keeps its nickname.
    const qint64 g = kit::Json::intValue(m.value("giftid"));
    if (g == KTGiftCatalogue::kCarGiftId) {
        r.kind = Received::Kind::Car;
        r.text = KTGiftCatalogue::carText(r.nickname);
        return r;
    }
    const auto gift = KTGiftCatalogue::giftForId(g);
    if (!gift)
        return r;
    r.kind = Received::Kind::Banner;
    // The count is passed to the catalogue's receipt text as text, just as the message carried it.
    r.text = gift->receiptWithCount(kit::Json::text(m.value("count")));
    r.picture = kit::Image::named(gift->picture);
    return r;
}

KTRoomGifts::KTRoomGifts(kit::View* screenView, QObject* parent)
    : QObject(parent)
    , screenView_(screenView)
{
}

KTRoomGifts::Received KTRoomGifts::receive(const QJsonObject& message)
{
    const Received gift = read(message);
    show(gift, message);
    return gift;
}

void KTRoomGifts::show(const Received& gift, const QJsonObject& message)
{
    if (gift.kind == Received::Kind::Car)
        driveCar(gift.text);
    else if (gift.kind == Received::Kind::Banner)
        presentBanner(gift.text, gift.nickname, QImage(), gift.picture, message);
}

void KTRoomGifts::presentBanner(const QString& text, const QString& idCard, const QImage& imageName,
                                const kit::Image& giftImage, const QJsonObject& dict)
{
    if (!screenView_)
        return;
    GSPChatMessage message;
    message.text = text;
    message.senderChatID = kit::Json::text(dict.value("frmuserid"));
    message.senderName = idCard;

    // The avatar only when an earlier download left it in the cache; no
    // download starts here.
    const QString key = kit::Json::text(dict.value("headimg"));
    kit::ImageCache* cache = kit::ImageCache::shared();
    cache->store(imageName, key);
    // An empty headimg key skips the disk lookup. A cache miss gives a null image, which becomes
    // an empty kit::Image below, so the banner has no avatar.
    const QImage avatar = key.isEmpty() ? QImage() : cache->imageFromDisk(key);

    auto model = GiftModel::create();
    model->headImage = avatar.isNull() ? kit::Image() : kit::Image(avatar);
    model->name = message.senderName;
    model->giftImage = giftImage;
    model->giftName = message.text;
    // Each message feeds a single gift; any counting up across messages is left to the manager.
    model->giftCount = 1;

    AnimOperationManager* manager = AnimOperationManager::sharedManager();
    manager->setParentView(screenView_);
    // The sender's waiting banner is not withdrawn: a repeat counts up on
    // it and another gift queues behind it, so no gift goes unseen.
    manager->animWithUserID(message.senderChatID, model, [](bool, qint64) {});
}

kit::View* KTRoomGifts::driveCar(const QString& text)
{
    if (!screenView_)
        return nullptr;
    kit::View* parent = screenView_;
    const double w = kit::Screen::mainSize().width();
    // The picture fills the car's left 150 points, so at x -150 it starts just off the left edge
    // while the label, 50 to 200, peeks in.
    auto* car = new kit::View(QRectF(-150, 50, 200, 150));
    car->setBackgroundColor(kit::Color::clear());
    auto* label = new kit::Label(text);
    label->setFrame(QRectF(50, 20, 150, 70));
    label->setNumberOfLines(0);
    label->setTextColor(kit::Color::orange());
    label->setBackgroundColor(kit::Color::clear());
    car->addSubview(label);
    auto* picture = new kit::ImageView(kit::Image::named(QStringLiteral("paoche")));
    picture->setFrame(QRectF(0, 80, 150, 70));
    car->addSubview(picture);
    parent->addSubview(car);
    parent->bringSubviewToFront(car);
    // A deleted car leaves a null guarded pointer; dropping those here keeps the list from growing
    // with every gift.
    cars_.removeAll(nullptr);
    cars_.append(car);

    // Bound to the car: dropped if it goes first.
    kit::Animation::animate(3.0, [car, w] { car->setFrame(QRectF(w / 2 - 75, 200, 210, 105)); }, {}, car);
    // The second leg is timed by a 3-second delay matching the first animation, and like it is
    // bound to the car. On a screen 375 wide the car stops at (112.5, 200), then heads to (500,
    // 350) while growing to 280 by 140 over 2 seconds. When that ends it is removed and deleted.
    kit::MainQueue::after(3.0, car, [car] {
        kit::Animation::animate(
            2.0, [car] { car->setFrame(QRectF(500, 350, 280, 140)); },
            [car](bool) {
                car->removeFromSuperview();
                car->deleteLater();
            },
            car);
    });
    return car;
}

QList<kit::View*> KTRoomGifts::cars() const
{
    QList<kit::View*> on;
    // A car counts while its object exists and it is still in a superview. The finish removes it
    // from its superview before deleting it, so a finishing car drops out at once.
    for (const auto& c : cars_)
        if (c && c->superview())
            on.append(c);
    return on;
}
