#pragma once

#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Button.h"

#include <QPointer>


// A share target of the share panel: its picture as the button, its name in
// a label below it, at (w/8, h + 5) of size (3w/4, h/3), centred, black.
// Our views clip their children, so the label lives in the button's
// superview and follows the button's frame (animations included).
class KTShareButton : public kit::Button {
    Q_OBJECT
public:
    explicit KTShareButton(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~KTShareButton() override;

    kit::Label* label() const { return label_; }
    QString name() const { return name_; }
    void setName(const QString& name);

protected:
    bool event(QEvent* e) override;

private:
    void placeLabel();

    QPointer<kit::Label> label_;
    QString name_;
};
