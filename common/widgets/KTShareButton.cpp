/*
 * A button whose name label lives in its superview. placeLabel moves the label there and sets its
 * frame; it runs on every frame change and every parent change, so the label follows the button.
 */
#include "common/widgets/KTShareButton.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"

#include <QEvent>

KTShareButton::KTShareButton(const QRectF& frame, QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent)
{
    auto* label = new kit::Label;
    label->setBackgroundColor(QColor(0, 0, 0, 0));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(Qt::black);
    label->setFont(kit::Font::system(13));
    label_ = label;
    connect(this, &kit::View::frameChanged, this, &KTShareButton::placeLabel);
    setFrame(frame);
    placeLabel();
}

KTShareButton::~KTShareButton()
{
    // A label held by another view, or by none, is deleted along with the button; a label parented
    // to the button goes with the button's children.
    if (label_ && label_->parent() != this)
        delete label_;
}

void KTShareButton::setName(const QString& name)
{
    name_ = name;
    label_->setText(name);
}

bool KTShareButton::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        placeLabel();
    return kit::Button::event(e);
}

void KTShareButton::placeLabel()
{
    if (!label_)
        return;
    const QRectF f = frame();
    kit::View* host = superview();
    if (host && label_->superview() != host)
        host->addSubview(label_);
    // Example: a button at (40, 100, 80, 80) puts its label at (50, 185, 60, 26.7).
    label_->setFrame(QRectF(f.x() + 0.125 * f.width(), f.y() + f.height() + 5, 0.75 * f.width(), f.height() / 3));
}
