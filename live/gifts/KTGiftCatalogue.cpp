/*
 * Holds the room's twelve gifts in one table built on first use and looks them up by panel tag or
 * by received gift id. The tag is a row's position in the table and the id is 101 plus the tag, so
 * both lookups reach the same row.
 */
#include "live/gifts/KTGiftCatalogue.h"

// Works on a copy because QString::replace changes its own string; every %@ is replaced, so
// %@个【鲜花】 with 3 gives 3个【鲜花】.
QString KTGift::receiptWithCount(const QString& count) const
{
    QString text = receiptText;
    return text.replace(QStringLiteral("%@"), count);
}

const QList<KTGift>& KTGiftCatalogue::gifts()
{
    // Built once, on the first call, as a static local initialised from this lambda.
    static const QList<KTGift> list = [] {
        struct Row {
            const char* name;
            const char* sent;
            const char* shown;
            const char* experience;
            const char* picture;
        };
        // The price sent is the server's business: it charges by the gift
        // id. The flower goes out at "2" while its item shows "3".
        const Row rows[] = {
            {"鲜花", "2", "3", "+30经验值", "xianhua"},
            {"点赞", "2", "2", "+20经验值", "dianzan"},
            {"看多", "1", "1", "+10经验值", "kanduo"},
            {"看空", "1", "1", "+10经验值", "kankong"},
            {"神算子", "66", "66", "+660经验值", "shensuanzi"},
            {"金话筒", "88", "88", "+880经验值", "jinhuatong"},
            {"香槟", "880", "880", "+8800经验值", "xiangbin"},
            {"拉菲", "1800", "1800", "+18000经验值", "lafei"},
            {"财气冲天", "166", "166", "+1660经验值", "caiqichongtian"},
            {"财神庇佑", "180", "180", "+1800经验值", "caishen"},
            {"掌声", "1", "1", "+10经验值", "zhangsheng"},
            {"法拉利", "1088", "1088", "+10880经验值", "paoche"},
        };
        QList<KTGift> out;
        int tag = 0;
        for (const Row& r : rows) {
            KTGift g;
            g.tag = tag;
            g.giftid = QString::number(101 + tag);
            g.giftname = QString::fromUtf8(r.name);
            g.giftprice = QString::fromUtf8(r.sent);
            g.priceShown = QString::fromUtf8(r.shown);
            g.experience = QString::fromUtf8(r.experience);
            g.picture = QString::fromUtf8(r.picture);
            // Only the row at tag 11, id 112, is left without a receipt text.
            if (101 + tag != kCarGiftId)
                g.receiptText = QStringLiteral("%@个【") + g.giftname + QStringLiteral("】");
            out.append(g);
            ++tag;
        }
        return out;
    }();
    return list;
}

std::optional<KTGift> KTGiftCatalogue::giftForTag(int tag)
{
    if (tag < 0 || tag >= count())
        return std::nullopt;
    return gifts().at(tag);
}

std::optional<KTGift> KTGiftCatalogue::giftForId(qint64 giftid)
{
    // The range is checked before the cast, so 105 becomes tag 4 (神算子) while 100 or 113 give
    // nothing.
    if (giftid < 101 || giftid >= 101 + count())
        return std::nullopt;
    return giftForTag(int(giftid - 101));
}

QString KTGiftCatalogue::carText(const QString& nickname)
{
    return nickname + QStringLiteral(" 送了一辆法拉利");
}
