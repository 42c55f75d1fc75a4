#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>
#include <QVariantMap>

namespace kit {
class Label;
}

// One channel of the channel editor: its title on a grey rounded tile; the
// title's font shrinks so that it fits the tile's width.
class KTHomeSliderCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    explicit KTHomeSliderCell(const QString& reuseIdentifier = QStringLiteral("reuseCell"), QWidget* parent = nullptr);

    // A channel entry: the texts "title" and "type".
    QVariantMap type() const { return type_; }
    void setType(const QVariantMap& type);

    kit::Label* typeLabel();

protected:
    void layoutSubviews() override;

private:
    QVariantMap type_;
    QPointer<kit::Label> typeLabel_;
};
