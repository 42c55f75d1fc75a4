#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/graphics/Image.h"

#include <QFont>
#include <QMap>
#include <QMarginsF>

namespace kit {

// A button with a title, an image beside it (left of the title) and a
// background image, each set per state. A state without its own value
// shows the normal state's. The image and title are centred together in
// the bounds less the content insets; title and image insets move each.
class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, System };
    enum class HorizontalAlignment { Center, Left, Right, Fill };

    explicit Button(QWidget* parent = nullptr);
    explicit Button(Type type, QWidget* parent = nullptr);

    Type buttonType() const { return type_; }

    void setTitle(const QString& title, unsigned state = Normal);
    QString title(unsigned state = Normal) const;
    void setTitleColor(const QColor& color, unsigned state = Normal);
    QColor titleColor(unsigned state = Normal) const;
    void setImage(const Image& image, unsigned state = Normal);
    Image image(unsigned state = Normal) const;
    void setBackgroundImage(const Image& image, unsigned state = Normal);
    Image backgroundImage(unsigned state = Normal) const;

    // What the button shows in its present state.
    QString currentTitle() const;
    QColor currentTitleColor() const;
    Image currentImage() const;
    Image currentBackgroundImage() const;

    QFont font() const { return font_; }
    void setFont(const QFont& font);
    void setContentEdgeInsets(const QMarginsF& insets);
    void setContentHorizontalAlignment(HorizontalAlignment a);

    // Layout in the current bounds (subclasses may place them otherwise).
    virtual QRectF contentRect() const;
    virtual QRectF titleRect() const;
    virtual QRectF imageRect() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    template <typename T>
    static T resolve(const QMap<unsigned, T>& map, unsigned state, const T& fallback = T());
    QSizeF titleSize() const;
    QSizeF imageSize() const;
    // Shared placement of image and title within the content rect.
    void place(QRectF* image, QRectF* title) const;

    Type type_ = Type::Custom;
    QMap<unsigned, QString> titles_;
    QMap<unsigned, QColor> titleColors_;
    QMap<unsigned, Image> images_;
    QMap<unsigned, Image> backgrounds_;
    QFont font_;
    QMarginsF contentInsets_;
    HorizontalAlignment hAlign_ = HorizontalAlignment::Center;
    // The title last measured, in the font it was measured in: layout,
    // placement and painting ask for its size again and again.
    struct Measured {
        QString title;
        QFont font;
        QSizeF size;
    };
    mutable Measured measured_;
};

} // namespace kit
