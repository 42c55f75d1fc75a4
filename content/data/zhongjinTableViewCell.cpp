/*
 * Shows one quote in five labels made once in the constructor. setHangqing stores the quote and
 * lays the cell out at once, and layoutSubviews places, styles and fills each label from the quote
 * and from the figures worked out of it.
 */
#include "content/data/zhongjinTableViewCell.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

zhongjinTableViewCell::zhongjinTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    for (QPointer<kit::Label>* l : {&label1_, &label2_, &label3_, &label4_, &label5_}) {
        auto* label = new kit::Label;
        contentView()->addSubview(label);
        *l = label;
    }
}

void zhongjinTableViewCell::setHangqing(const zhongjinModel& quote)
{
    hangqing_ = quote;
    setNeedsLayout();
    layoutIfNeeded();
}

zhongjinTableViewCell::Figures zhongjinTableViewCell::figures(const zhongjinModel& q)
{
    Figures f;
    f.price = q.newPriceKnown ? QString::number(q.NewPrice) : QStringLiteral("--");
    // Without both prices no change can be worked out, so the change and the percentage read "--"
    // in white.
    if (!q.newPriceKnown || !q.lastCloseKnown) {
        f.change = f.percent = QStringLiteral("--");
        f.colour = kit::Color::whiteColor();
        return f;
    }
    // Worked out in 64 bits: prices at the ends of the range do not wrap.
    const qint64 change = qint64(q.NewPrice) - qint64(q.LastClose);
    f.change = QString::number(change);
    // With a latest price of 0 the division is skipped and the fixed text is used.
    if (q.NewPrice != 0)
        f.percent = QString::asprintf("%.2f%%", double(change) / double(q.NewPrice) * 100.0);
    else
        f.percent = QStringLiteral("-100.00%");
    // An unchanged price counts as not rising and is shown green.
    f.colour = q.NewPrice > q.LastClose ? kit::Color::red() : QColor(0, 255, 0);
    return f;
}

void zhongjinTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Set on every layout, so a reused cell stays black.
    setBackgroundColor(kit::Color::black());
    const double W = kit::Screen::mainSize().width();
    // On a 375-point screen: column = 58.33, and the change, percent and volume labels start at x
    // = 195, 260 and 325.
    const double column = (W - 200) / 3;
    const Figures f = figures(hangqing_);
    struct Spec {
        kit::Label* label;
        double x, width, font;
        QColor colour;
        QString text;
    };
    const Spec specs[] = {
        {label1_, 10, 80, 12, kit::Color::whiteColor(), hangqing_.Name},
        {label2_, W / 4 + 20, 80, 11, kit::Color::whiteColor(), f.price},
        {label3_, (W - 180) / 3 + 130, column, 11, f.colour, f.change},
        {label4_, 2 * (W - 180) / 3 + 130, column + 10, 11, f.colour, f.percent},
        {label5_, (W - 180) + 130, column, 11, kit::Color::whiteColor(), hangqing_.Volume},
    };
    for (const Spec& s : specs) {
        // A label that has already been destroyed is skipped.
        if (!s.label)
            continue;
        s.label->setFrame(QRectF(s.x, 5, s.width, 30));
        s.label->setFont(kit::Font::system(s.font));
        s.label->setTextColor(s.colour);
        s.label->setText(s.text);
    }
}
