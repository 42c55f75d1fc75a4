#pragma once

#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/PageControl.h"

#include <QList>

// A page control whose dots are drawn with two pictures: the current dot
// with activeImage ("inactive_page_image"), the others with inactiveImage
// ("active_page_image"). A dot without its picture is drawn red (current)
// or light grey. Setting the page count alone does not redraw the dots:
// set the count, then the current page.
class GrayPageControl : public kit::PageControl {
    Q_OBJECT
public:
    explicit GrayPageControl(const QRectF& frame = {}, QWidget* parent = nullptr);

    kit::Image activeImage() const { return activeImage_; }
    kit::Image inactiveImage() const { return inactiveImage_; }

    void setCurrentPage(int page);
    void updateDots();
    // What each dot shows since the last updateDots: true for the current picture.
    QList<bool> dots() const { return dots_; }

protected:
    void draw(QPainter& painter) override;

private:
    kit::Image activeImage_;
    kit::Image inactiveImage_;
    QList<bool> dots_;
};
