#pragma once

#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

#include <QPointer>
#include <QStringList>

// A drawn picture code: four random digits at random places, each within its
// own quarter of the width, over ten random lines. A touch draws a new code.
class PooCodeView : public kit::View {
    Q_OBJECT
public:
    explicit PooCodeView(QWidget* parent = nullptr);
    explicit PooCodeView(const QRectF& frame, QWidget* parent = nullptr);

    QStringList changeArray() const { return changeArray_; }
    // The code drawn now.
    QString changeString() const { return changeString_; }
    kit::Label* codeLabel() const { return codeLabel_; }

    // Makes a new code (and asks for a redraw).
    void change();

protected:
    bool handlesTouches() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override;
    void draw(QPainter& painter) override;

private:
    QStringList changeArray_;
    QString changeString_;
    QPointer<kit::Label> codeLabel_;
};
