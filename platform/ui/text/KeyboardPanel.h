#pragma once

#include "platform/ui/view/View.h"

#include <QString>
#include <vector>

class QWidget;

namespace kit {

// The simulated keyboard's keys: letters, or digits and signs, with a
// backspace, a space bar, a return key and a key that switches the two
// pages; or, for a text field that asks for a number, decimal or phone pad,
// a pad of the digits 1 to 9 and 0 with a backspace (and the point, or "+",
// beside the 0). A tap on a key types it into the text field that is first
// responder, as the phone's keyboard does. The panel holds the touches that
// land on it; nothing beneath sees them.
class KeyboardPanel : public View {
    Q_OBJECT
public:
    enum class Kind { Character, Backspace, Space, Return, SwitchPage };
    struct Key {
        QString label;
        Kind kind = Kind::Character;
        QRectF frame; // in the panel
    };

    explicit KeyboardPanel(QWidget* parent = nullptr);

    const std::vector<Key>& keys() const { return keys_; }
    // The frame of the key with the label on the page shown (null if none).
    QRectF keyFrame(const QString& label) const;
    // Digits shown: the second page, or a pad.
    bool showsDigits() const { return digits_ || pad_ != Pad::None; }
    enum class Pad { None, Number, Decimal, Phone };
    // The pad shown (None: the pages of letters and signs).
    Pad pad() const { return pad_; }
    // Shows the keys the first responder asks for.
    void refresh();

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    bool handlesTouches() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void buildKeys();
    void buildPad();
    int keyAt(const QPointF& p) const;
    void type(const Key& key);

    std::vector<Key> keys_;
    bool digits_ = false;
    Pad pad_ = Pad::None;
    int pressed_ = -1;
};

} // namespace kit
