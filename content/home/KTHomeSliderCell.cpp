/*
 * Builds a grey, rounded channel tile with a single title label made on first use and filled from
 * a channel map's "title". Layout fits the label to the content view, then shrinks its bold font
 * in half-point steps until the title fits the width.
 */
#include "content/home/KTHomeSliderCell.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"

namespace {
constexpr double kFontSize = 14;
constexpr double kSmallestFontSize = 6;
}

KTHomeSliderCell::KTHomeSliderCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::CollectionViewCell(reuseIdentifier, parent)
{
    setBackgroundColor(kit::Color::gray());
    setClipsToBounds(true);
    setCornerRadius(5);
}

kit::Label* KTHomeSliderCell::typeLabel()
{
    if (!typeLabel_) {
        auto* label = new kit::Label;
        label->setFont(kit::Font::bold(kFontSize));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(1);
        contentView()->addSubview(label);
        typeLabel_ = label;
    }
    return typeLabel_;
}

void KTHomeSliderCell::setType(const QVariantMap& type)
{
    type_ = type;
    // A map with no "title" shows an empty label.
    typeLabel()->setText(type.value("title").toString());
    setNeedsLayout();
}

void KTHomeSliderCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    kit::Label* label = typeLabel();
    label->setFrame(contentView()->bounds());
    // Shrink the title until it fits the width.
    const double width = label->bounds().width();
    double size = kFontSize;
    // Each pass measures again at half a point less: at most 16 passes from 14 down to 6, where
    // the loop stops even if the text still overflows.
    while (size > kSmallestFontSize
           && kit::Label::measure(label->text(), kit::Font::bold(size)).width() > width)
        size -= 0.5;
    // The loop always starts from 14, so a shorter title set later gets the full size back.
    label->setFont(kit::Font::bold(size));
}
