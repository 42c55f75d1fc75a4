#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QTransform>
#include <QVariant>
#include <QWidget>


namespace kit {

class Window;
class ViewController;

// A rectangle on screen with its frame in points (1 point = 1 pixel).
//
// The frame is kept as a QRectF; the widget's geometry is the rounded frame.
// Frame, alpha, background colour and transform are animatable (see
// Animation): their setters store the new value at once (frame() answers it)
// while what is drawn moves there over the animation.
//
// Subviews are the view's child widgets that are Views, back to front.
// Children are always clipped to the view's rectangle (a Qt widget cannot
// draw outside its parent); clipsToBounds with a corner radius also rounds
// the clip of the subviews.
class View : public QWidget {
    Q_OBJECT
public:
    enum class Property { Frame, Alpha, BackgroundColor, Transform };

    explicit View(QWidget* parent = nullptr);
    explicit View(const QRectF& frame, QWidget* parent = nullptr);
    ~View() override;

    // Geometry in points, in the superview's coordinates.
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), frame_.size()); }
    QPointF center() const { return frame_.center(); }
    void setCenter(const QPointF& c);
    void setSize(const QSizeF& size);
    void setOrigin(const QPointF& origin);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);

    double alpha() const { return alpha_; }
    void setAlpha(double alpha);

    // The transform self-painting views draw with, about the view's centre.
    QTransform transform() const { return transform_; }
    void setTransform(const QTransform& t);

    // Hidden as the view's own setting (QWidget::isVisible also needs every
    // superview shown). setHidden/show/hide all land here.
    bool isViewHidden() const { return hidden_; }
    void setViewHidden(bool hidden) { setVisible(!hidden); }
    void setVisible(bool visible) override;

    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);

    // Off: touches pass through this view and its subviews to what lies below.
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool enabled);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view if its tag matches, else the first match depth-first.
    View* viewWithTag(int tag);

    // The tint that template images and default controls use; inherited
    // from the superview when not set.
    QColor tintColor() const;
    void setTintColor(const QColor& color);

    // Hierarchy.
    View* superview() const;
    QList<View*> subviews() const;
    void addSubview(QWidget* view);
    void insertSubview(QWidget* view, int index);
    void insertSubviewBelow(QWidget* view, QWidget* sibling);
    void insertSubviewAbove(QWidget* view, QWidget* sibling);
    void bringSubviewToFront(QWidget* view);
    void removeFromSuperview();
    // What stops the editing of the text inputs inside a view (the view
    // itself included). The text inputs set it when the first of them is
    // made; a view taken out of its window, or a screen presented over it,
    // calls it, so the keyboard never stays up over what the user left.
    static void setEndEditing(void (*endEditing)(QWidget* view));
    static void endEditing(QWidget* view);
    // The kit window the view is in, if any (answered by Window.cpp).
    Window* viewWindow() const;

    // The controller whose view this is, if any (answered by
    // ViewController.cpp).
    ViewController* viewController() const;

    // Sizing.
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();

    // Layout hook, run when the frame's size changes and on setNeedsLayout.
    // A layout asked for runs once control returns to the event loop, or
    // before the window next paints, whichever comes first: what a change
    // lays out is painted in the same pass as the change.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    // Runs every layout asked for and not run yet.
    static void layoutPendingViews();

    // Geometry between views (either may be nullptr for the window's coordinates).
    QPointF convertPointToView(const QPointF& p, const QWidget* to) const;
    QPointF convertPointFromView(const QPointF& p, const QWidget* from) const;
    QRectF convertRectToView(const QRectF& r, const QWidget* to) const;
    QRectF convertRectFromView(const QRectF& r, const QWidget* from) const;

    // Deepest view at the point (own coordinates) that would take a touch:
    // visible, interactive, alpha above 0.01.
    View* hitTest(const QPointF& point);
    bool pointInside(const QPointF& point) const;

    // What is drawn now (differs from the model values while animating).
    QRectF presentationFrame() const { return shownFrame_; }
    double presentationAlpha() const { return shownAlpha_; }
    // The alpha things are drawn with: own alpha times every superview's.
    double effectiveAlpha() const;

    // Used by the animation engine.
    QVariant presentationValue(Property p) const;
    void setPresentationValue(Property p, const QVariant& v);

signals:
    void frameChanged();

protected:
    // Draws the view's own content over its background, in its own
    // coordinates; the painter carries the view's alpha and transform.
    virtual void draw(QPainter& painter);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    // A view answers touches only when it says so; others let them go on to
    // the superview.
    virtual bool handlesTouches() const { return false; }

private:
    friend class ViewController;
    void updateInteraction();
    void updateMask();
    void applyShownFrame();
    void attach(QWidget* view);

    QRectF frame_;
    QRectF shownFrame_;
    QColor background_ = QColor(0, 0, 0, 0);
    QColor shownBackground_ = QColor(0, 0, 0, 0);
    double alpha_ = 1.0;
    double shownAlpha_ = 1.0;
    QTransform transform_;
    QTransform shownTransform_;
    bool hidden_ = false;
    bool clips_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_ = QColor(0, 0, 0);
    QColor tint_;
    bool interaction_ = true;
    bool needsLayout_ = false;
    int tag_ = 0;
    QPointer<ViewController> controller_;
};

} // namespace kit
