#pragma once

#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/view/View.h"

#include <QFont>
#include <QPointer>
#include <functional>

namespace kit {

class Button;
class Label;

// The bar of a navigation controller: 64 points (a 20-point status area and
// 44 for the items), background image or colour, the top screen's title or
// title view in the middle and its bar button items at the sides.
//
// appearance() holds the settings every bar made afterwards starts with,
// and that bars already shown take on their next update.
class NavigationBar : public View {
    Q_OBJECT
public:
    struct Appearance {
        Image backgroundImage;
        QColor barTintColor = QColor(247, 247, 247);
        QColor tintColor;            // invalid: the system tint
        QColor titleColor = QColor(0, 0, 0);
        QFont titleFont;             // empty family: bold 17
        // Title bar button items.
        QFont itemFont;              // empty family: 17
        QColor itemColor;            // invalid: the tint
        QColor itemHighlightedColor; // invalid: the tint, faded
        QColor itemDisabledColor = QColor(170, 170, 170);
    };
    static Appearance& appearance();
    static constexpr double kHeight = 64;
    static constexpr double kStatusHeight = 20;

    explicit NavigationBar(QWidget* parent = nullptr);

    Image backgroundImage() const { return background_; }
    void setBackgroundImage(const Image& image);
    QColor barTintColor() const { return barTint_; }
    void setBarTintColor(const QColor& color);
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);
    QFont titleFont() const { return titleFont_; }

    // Shows the item; with a back action (and no left item of its own) a back
    // button titled `backTitle` goes on the left.
    void showItem(NavigationItem* item, const QString& backTitle = {}, std::function<void()> back = {});
    NavigationItem* item() const { return item_; }
    Label* titleLabel() const { return titleLabel_; }
    QWidget* leftView() const { return left_; }

protected:
    void draw(QPainter& p) override;
    bool handlesTouches() const override { return true; }
    void layoutSubviews() override;

private:
    void rebuild();
    QWidget* viewFor(class BarButtonItem* item);
    Button* makeTitleButton(const QString& title, const Image& image, std::function<void()> action, bool enabled);

    Image background_;
    QColor barTint_;
    QColor titleColor_;
    QFont titleFont_;
    QPointer<NavigationItem> item_;
    QString backTitle_;
    std::function<void()> back_;
    Label* titleLabel_ = nullptr;
    QPointer<QWidget> left_;
    QPointer<QWidget> right_;
    QPointer<QWidget> titleView_;
    QList<QPointer<QWidget>> made_; // buttons made by the bar
};

} // namespace kit
