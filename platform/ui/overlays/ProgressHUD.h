#pragma once

#include "platform/ui/view/View.h"

#include <QPointer>
#include <functional>

namespace kit {

class ActivityIndicatorView;
class Label;

// A panel over a view: a spinner or a custom view, with a text and a detail
// text under it. It covers the whole view it is shown on and takes the
// touches there. Hiding fades it out; with removeFromSuperViewOnHide it then
// leaves the view and is deleted.
class ProgressHUD : public View {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, CustomView, Text };

    explicit ProgressHUD(View* view);
    ~ProgressHUD() override;

    // A new HUD added on top of the view and shown.
    static ProgressHUD* showHUDAddedTo(View* view, bool animated);
    // The topmost HUD among the view's direct subviews.
    static ProgressHUD* HUDForView(View* view);
    // Hides that HUD (removing it when hidden); false if there was none.
    static bool hideHUDForView(View* view, bool animated);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QString labelText() const;
    void setLabelText(const QString& text);
    // The HUD owns the custom view.
    View* customView() const { return custom_; }
    void setCustomView(View* view);
    // The panel's colour (black at alpha 0.8 unless set).
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool dimBackground() const { return dim_; }
    void setDimBackground(bool dim);
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }

    // The panel drawn behind the spinner or custom view and the text.
    QRectF panelRect() const { return panel_; }
    ActivityIndicatorView* indicator() const { return indicator_; }
    Label* label() const { return label_; }
    static constexpr double kFadeDuration = 0.3;

protected:
    void draw(QPainter& p) override;
    bool handlesTouches() const override { return true; }
    void layoutSubviews() override;

private:
    void place(View* top);
    void done();

    Mode mode_ = Mode::Indeterminate;
    ActivityIndicatorView* indicator_ = nullptr;
    Label* label_ = nullptr;
    QPointer<View> custom_;
    bool dim_ = false;
    QColor color_ = QColor(0, 0, 0, 204);
    bool removeOnHide_ = false;
    bool showing_ = false;
    QRectF panel_;
    quint64 hideGeneration_ = 0;
};

} // namespace kit
