#pragma once

#include "platform/ui/lists/TableView.h"

#include "common/widgets/selectIndexPathDelegate.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QColor>
#include <QPointer>
#include <QPolygonF>
#include <QStringList>

// A popover menu: a coloured box of rows (icon and title) with a 5-point
// arrow pointing at `origin`, over a transparent layer as large as the
// screen. popView puts it on the key window and grows the box out of the
// arrow in 0.25 s; a tapped row goes to the delegate (a weak link); a touch
// outside the box shrinks the box back into the arrow and removes the
// popover, which then deletes itself.
//
// Arrow types 0-11: 0-2 box below the tip (arrow up at 15 points from the
// left end, the middle, 15 from the right end), 3-5 above, 6-8 right of the
// tip (arrow at 15 from the top, the middle, 15 from the bottom), 9-11 left.
class XTPopView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kArrow = 5;
    static constexpr double kDuration = 0.25;
    static constexpr double kDefaultRowHeight = 44;

    XTPopView(const QPointF& origin, double width, double height, int type, const QColor& color,
              QWidget* parent = nullptr);

    QPointF origin() const { return origin_; }
    double width() const { return width_; }
    double height() const { return height_; }
    int type() const { return type_; }
    kit::View* backGoundView() const { return backGoundView_; }
    kit::TableView* tableView();

    QStringList dataArray() const { return dataArray_; }
    void setDataArray(const QStringList& titles);
    QStringList images() const { return images_; }
    void setImages(const QStringList& names);
    double row_height() const { return rowHeight_; }
    void setRow_height(double h);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    QColor titleTextColor() const { return titleColor_; }
    void setTitleTextColor(const QColor& color);
    selectIndexPathDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(selectIndexPathDelegate* delegate) { delegate_.set(delegate); }

    void popView();
    void dismiss();
    void startAnimateView_x(double x, double y, double originWidth, double originHeight);

    // Where the box grows from, its final rectangle, and the arrow (tip
    // first), for a type; no arrow (an empty polygon) outside 0-11.
    static QPointF startPoint(int type, const QPointF& origin);
    static QRectF finalBox(int type, const QPointF& origin, double width, double height);
    static QPolygonF arrow(int type, const QPointF& origin);

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override;
    void didSelectRow(kit::TableView*, const kit::IndexPath& indexPath) override;

protected:
    void draw(QPainter& painter) override;
    bool handlesTouches() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}

private:
    void setSubviewsOfBoxHidden(bool hidden);

    QPointF origin_;
    double width_;
    double height_;
    int type_;
    kit::View* backGoundView_;
    QPointer<kit::TableView> tableView_;
    QStringList dataArray_;
    QStringList images_;
    double rowHeight_ = 0;
    double fontSize_ = 17;
    QColor titleColor_ = QColor(0, 0, 0);
    kit::WeakDelegate<selectIndexPathDelegate> delegate_;
    bool dismissing_ = false;
};
