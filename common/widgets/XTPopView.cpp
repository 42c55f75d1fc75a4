/*
 * Shows a popover menu on a transparent layer as large as the screen. The constructor makes the
 * coloured box at the origin and puts the table in it. popView hides the box's contents, attaches
 * the layer to a window, shrinks the box to a point beside the tip and animates it to its final
 * rectangle, then shows the contents unless a dismiss has begun. dismiss deletes the contents,
 * shrinks the box into the tip, then removes and deletes the popover. draw paints the arrow on the
 * layer in the box's colour. Rows come from dataArray_ and images_, and each setter reloads the
 * table.
 */
#include "common/widgets/XTPopView.h"

#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kImageTag = 1;
constexpr int kTitleTag = 2;
} // namespace

XTPopView::XTPopView(const QPointF& origin, double width, double height, int type, const QColor& color,
                     QWidget* parent)
    : kit::View(kit::Screen::mainBounds(), parent), origin_(origin), width_(width), height_(height), type_(type)
{
    setBackgroundColor(kit::Color::clear());
    // A first frame only; popView sets the real frame before the box is shown.
    backGoundView_ = new kit::View(QRectF(origin.x(), origin.y(), width, height));
    backGoundView_->setBackgroundColor(color);
    addSubview(backGoundView_);
    backGoundView_->addSubview(tableView());
}

kit::TableView* XTPopView::tableView()
{
    if (!tableView_) {
        // The table is kArrow narrower than the box.
        auto* table = new kit::TableView(QRectF(0, 0, width_ - kArrow, height_), kit::TableView::Style::Plain);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setBackgroundColor(kit::Color::clear());
        table->setShowsSeparators(false);
        // Each cell gets an image view and a label with fixed tags, which cellForRow finds again
        // by tag.
        table->registerCell("cellIdentifier2", [](const QString& id) {
            auto* cell = new kit::TableViewCell(id);
            cell->setBackgroundColor(kit::Color::clear());
            cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
            auto* image = new kit::ImageView;
            image->setTag(kImageTag);
            cell->contentView()->addSubview(image);
            auto* title = new kit::Label;
            title->setTag(kTitleTag);
            cell->contentView()->addSubview(title);
            return cell;
        });
        tableView_ = table;
    }
    return tableView_;
}

void XTPopView::setDataArray(const QStringList& titles)
{
    dataArray_ = titles;
    // Reloads only when the table exists; the constructor has already built it.
    if (tableView_)
        tableView_->reloadData();
}

void XTPopView::setImages(const QStringList& names)
{
    images_ = names;
    if (tableView_)
        tableView_->reloadData();
}

void XTPopView::setRow_height(double h)
{
    rowHeight_ = h;
    if (tableView_)
        tableView_->reloadData();
}

void XTPopView::setFontSize(double size)
{
    fontSize_ = size;
    if (tableView_)
        tableView_->reloadData();
}

void XTPopView::setTitleTextColor(const QColor& color)
{
    titleColor_ = color;
    if (tableView_)
        tableView_->reloadData();
}

QPointF XTPopView::startPoint(int type, const QPointF& o)
{
    // The box starts one arrow length from the tip on its own side; type 1 at (100, 50) starts at
    // (100, 55).
    if (type >= 0 && type <= 2)
        return o + QPointF(0, kArrow);
    if (type >= 3 && type <= 5)
        return o - QPointF(0, kArrow);
    if (type >= 6 && type <= 8)
        return o + QPointF(kArrow, 0);
    if (type >= 9 && type <= 11)
        return o - QPointF(kArrow, 0);
    return o;
}

QRectF XTPopView::finalBox(int type, const QPointF& o, double w, double h)
{
    const double x = o.x(), y = o.y();
    switch (type) {
    // Example: type 1, origin (100, 50), size 120 by 90 gives (40, 55, 120, 90), centred under the
    // tip with its top at the arrow's base; type 0 puts the tip 15 from the box's left end.
    case 0: return QRectF(x - 15, y + kArrow, w, h);
    case 1: return QRectF(x - w / 2, y + kArrow, w, h);
    case 2: return QRectF(x + 15 - w, y + kArrow, w, h);
    case 3: return QRectF(x - 15, y - kArrow - h, w, h);
    case 4: return QRectF(x - w / 2, y - kArrow - h, w, h);
    case 5: return QRectF(x + 15 - w, y - kArrow - h, w, h);
    case 6: return QRectF(x + kArrow, y - 15, w, h);
    case 7: return QRectF(x + kArrow, y - h / 2, w, h);
    case 8: return QRectF(x + kArrow, y + 15 - h, w, h);
    case 9: return QRectF(x - kArrow - w, y - 15, w, h);
    case 10: return QRectF(x - kArrow - w, y - h / 2, w, h);
    case 11: return QRectF(x - kArrow - w, y + 15 - h, w, h);
    default: return QRectF(x, y, w, h);
    }
}

QPolygonF XTPopView::arrow(int type, const QPointF& o)
{
    const double x = o.x(), y = o.y(), a = kArrow;
    if (type >= 0 && type <= 2)
        return QPolygonF({o, QPointF(x + a, y + a), QPointF(x - a, y + a)});
    if (type >= 3 && type <= 5)
        return QPolygonF({o, QPointF(x - a, y - a), QPointF(x + a, y - a)});
    if (type >= 6 && type <= 8)
        return QPolygonF({o, QPointF(x + a, y - a), QPointF(x + a, y + a)});
    if (type >= 9 && type <= 11)
        return QPolygonF({o, QPointF(x - a, y - a), QPointF(x - a, y + a)});
    return {};
}

void XTPopView::setSubviewsOfBoxHidden(bool hidden)
{
    for (kit::View* v : backGoundView_->subviews())
        v->setViewHidden(hidden);
}

void XTPopView::popView()
{
    setSubviewsOfBoxHidden(true);
    kit::Window* window = kit::Window::keyWindow();
    // Falls back to the last window; with none, the layer is not attached.
    if (!window)
        window = kit::Window::lastWindow();
    if (window) {
        window->addSubview(this);
        raise();
    }
    // For a type outside 0 to 11 the box keeps its first frame and its contents stay hidden.
    if (type_ < 0 || type_ > 11)
        return;
    const QPointF start = startPoint(type_, origin_);
    // Zero size at the start point makes the box look as if it grows out of the arrow.
    backGoundView_->setFrame(QRectF(start, QSizeF(0, 0)));
    const QRectF box = finalBox(type_, origin_, width_, height_);
    startAnimateView_x(box.x(), box.y(), box.width(), box.height());
}

void XTPopView::startAnimateView_x(double x, double y, double originWidth, double originHeight)
{
    kit::Animation::animate(
        kDuration, [this, x, y, originWidth, originHeight] {
            // normalised: a negative size extends left or up
            backGoundView_->setFrame(QRectF(x, y, originWidth, originHeight));
        },
        [this](bool) {
            // If dismiss began during the growth, the contents it is deleting are not shown again.
            if (!dismissing_)
                setSubviewsOfBoxHidden(false);
        },
        this);
}

void XTPopView::dismiss()
{
    // Further touches during the shrink do nothing.
    if (dismissing_)
        return;
    dismissing_ = true;
    // The contents go at once, so the box shrinks empty.
    for (kit::View* v : backGoundView_->subviews())
        v->deleteLater();
    const QPointF tip = origin_;
    kit::Animation::animate(
        kDuration, [this, tip] { backGoundView_->setFrame(QRectF(tip, QSizeF(0, 0))); },
        [this](bool) {
            // After the shrink the popover removes and deletes itself, so callers must not keep
            // using the pointer.
            removeFromSuperview();
            deleteLater();
        },
        this);
}

void XTPopView::mousePressEvent(QMouseEvent* e)
{
    // A touch on the box's own margin keeps the menu; anywhere else on the
    // layer closes it.
    if (hitTest(e->position()) == backGoundView_)
        return;
    // A touch on the layer outside the box, or on the box's own margin when hitTest does not
    // return the box, closes the menu.
    dismiss();
}

void XTPopView::draw(QPainter& p)
{
    const QPolygonF triangle = arrow(type_, origin_);
    // Types outside 0 to 11 have no arrow.
    if (triangle.isEmpty())
        return;
    QPainterPath path;
    path.addPolygon(triangle);
    path.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing);
    // Painted on the layer in the box's background colour, so the arrow sits just outside the box.
    p.fillPath(path, backGoundView_->backgroundColor());
}

int XTPopView::numberOfRows(kit::TableView*, int) { return int(dataArray_.size()); }

double XTPopView::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    // A row height of 0 means the default 44.
    return rowHeight_ == 0 ? kDefaultRowHeight : rowHeight_;
}

kit::TableViewCell* XTPopView::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    kit::TableViewCell* cell = table->dequeueReusableCell("cellIdentifier2");
    const int row = indexPath.row;
    const double h = heightForRow(table, indexPath);
    auto* image = qobject_cast<kit::ImageView*>(cell->contentView()->viewWithTag(kImageTag));
    auto* title = qobject_cast<kit::Label*>(cell->contentView()->viewWithTag(kTitleTag));
    double x = 15;
    if (image) {
        // A row with no image name gets a null image and a zero-size frame, and its title starts
        // at x 15.
        const kit::Image picture = row < images_.size() ? kit::Image::named(images_.at(row)) : kit::Image();
        image->setImage(picture);
        // The icon fits an (h - 16) square keeping its shape; with h 44, a 56 by 28 picture
        // becomes 28 by 14 at y 15, and the title then starts at 53.
        const QSizeF s = picture.isNull() ? QSizeF() : picture.size().scaled(QSizeF(h - 16, h - 16), Qt::KeepAspectRatio);
        image->setFrame(QRectF(x, (h - s.height()) / 2, s.width(), s.height()));
        if (!picture.isNull())
            x += s.width() + 10;
    }
    if (title) {
        title->setText(dataArray_.value(row));
        title->setFont(kit::Font::system(fontSize_));
        title->setTextColor(titleColor_);
        // The title reaches the table's right edge; max keeps its width from going negative.
        title->setFrame(QRectF(x, 0, std::max(0.0, width_ - kArrow - x), h));
    }
    return cell;
}

void XTPopView::didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    // The row is deselected at once, so it does not stay selected.
    table->deselectRow(indexPath);
    // Only the row number goes out; with no live delegate the tap is ignored.
    if (auto* d = delegate_.get())
        d->selectIndexPathRow(indexPath.row);
}
