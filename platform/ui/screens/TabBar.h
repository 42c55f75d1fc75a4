#pragma once

#include "platform/ui/view/View.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>

namespace kit {

class TabBarItem;

// The bar of a tab bar controller: 49 points, one equal slot per item with
// its image above its title. Normal images are drawn as templates in the
// unselected grey unless they are original; the selected item's image in
// the tint unless original, and its title in the item's selected title
// colour (else the tint).
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;

    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const QList<TabBarItem*>& items);
    QList<TabBarItem*> items() const;
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    QColor unselectedTintColor() const { return unselectedTint_; }
    QColor barTintColor() const { return barTint_; }
    void setBarTintColor(const QColor& color);
    QFont titleFont() const { return font_; }

    QRectF itemRect(int index) const;
    QRectF imageRect(int index) const;
    QRectF titleRect(int index) const;
    // As drawn now.
    QColor titleColorForItem(int index) const;
    QImage imageForItem(int index) const;
    // The item's icon as drawn now: tinted and scaled to its place once, at
    // the given pixel ratio, and kept until its image, tint or size change.
    QPixmap iconForItem(int index, qreal devicePixelRatio) const;

signals:
    void itemTapped(int index);

protected:
    void draw(QPainter& p) override;
    bool handlesTouches() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int indexAt(const QPointF& p) const;
    QList<QPointer<TabBarItem>> items_;
    int selected_ = -1;
    int pressed_ = -1;
    QColor unselectedTint_ = QColor(146, 146, 146);
    QColor barTint_ = QColor(248, 248, 248);
    QFont font_;
    struct Icon {
        qint64 imageKey = 0;
        QRgb tint = 0;
        QSize pixels;
        QPixmap pixmap;
    };
    mutable QHash<int, Icon> icons_; // by item index * 2 + selected
};

} // namespace kit
