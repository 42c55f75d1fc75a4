/*
 * Shows a rounded panel centred in an overlay the size of a view and fades that overlay in and
 * out. The panel holds a spinner, a custom view or nothing, above a one-line label. layoutSubviews
 * picks the top view by mode, and place computes the panel and the frames at once for draw to
 * paint. show and hide bump a generation counter, so a fade-out completion or delayed hide started
 * earlier does nothing once a later show or hide has run.
 */
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Keyboard.h"

#include "platform/core/time/Guard.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"

#include <QPainter>

namespace kit {

ProgressHUD::ProgressHUD(View* view)
    : View(nullptr)
{
    setProperty(Keyboard::kAboveKeyboard, true);
    indicator_ = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge);
    label_ = new Label;
    label_->setFont(Font::bold(16));
    label_->setTextColor(QColor(255, 255, 255));
    label_->setTextAlignment(Qt::AlignHCenter);
    addSubview(indicator_);
    addSubview(label_);
    // A HUD made inside someone's animations appears by its own fade, with
    // its panel and contents in place from the start.
    Animation::performWithoutAnimation([&] {
        setAlpha(0.0);
        if (view)
            setFrame(view->bounds());
    });
}

ProgressHUD::~ProgressHUD() = default;

ProgressHUD* ProgressHUD::showHUDAddedTo(View* view, bool animated)
{
    if (!view)
        return nullptr;
    auto* hud = new ProgressHUD(view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

ProgressHUD* ProgressHUD::HUDForView(View* view)
{
    if (!view)
        return nullptr;
    const auto subs = view->subviews();
    // The walk starts at the last subview, so the most recently added HUD is found first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* hud = qobject_cast<ProgressHUD*>(*it))
            return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(View* view, bool animated)
{
    ProgressHUD* hud = HUDForView(view);
    if (!hud)
        return false;
    // Removal is turned on before hiding, so done takes the HUD off the view and deletes it later.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHUD::setMode(Mode mode)
{
    mode_ = mode;
    layoutSubviews();
}

QString ProgressHUD::labelText() const { return label_->text(); }

void ProgressHUD::setLabelText(const QString& text)
{
    label_->setText(text);
    layoutSubviews();
}

void ProgressHUD::setCustomView(View* view)
{
    // Setting the same view again does nothing; any other value, nullptr included, deletes the
    // previous custom view.
    if (custom_ == view)
        return;
    delete custom_.data();
    custom_ = view;
    if (view) {
        // Its size is its own, even when it was made inside someone's
        // animations; where it goes is the HUD's layout.
        Animation::removeAll(view);
        addSubview(view);
    }
    layoutSubviews();
}

void ProgressHUD::setDimBackground(bool dim)
{
    dim_ = dim;
    update();
}

void ProgressHUD::layoutSubviews()
{
    // Returns early while the indicator does not exist yet, as before the constructor has made it.
    if (!indicator_)
        return;
    View* top = nullptr;
    if (mode_ == Mode::Indeterminate) {
        top = indicator_;
        // The spinner runs only while the HUD is shown, and other modes stop it; Text mode has no
        // top view at all.
        if (showing_)
            indicator_->startAnimating();
    } else {
        indicator_->stopAnimating();
    }
    if (custom_)
        custom_->setViewHidden(mode_ != Mode::CustomView);
    if (mode_ == Mode::CustomView)
        top = custom_;
    // Laid out at once, also inside an animations function: the panel is
    // drawn from these frames, so what it holds must never lag behind it.
    Animation::performWithoutAnimation([&] { place(top); });
    update();
}

void ProgressHUD::place(View* top)
{
    const double margin = 20, gap = 4;
    QRectF b = bounds();
    // Example: a 37×37 spinner alone gives a 77×77 panel. Adding a 120×20 label under it gives
    // w=120 and h=37+4+20=61, so the panel is 160×101. The label is measured on one line, at most
    // the width less 80.
    double maxW = std::max(0.0, b.width() - 4 * margin);
    QSizeF ts = top ? top->frame().size() : QSizeF();
    QSizeF ls = label_->text().isEmpty() ? QSizeF() : Label::measure(label_->text(), label_->font(), maxW, 1);
    double w = std::max(ts.width(), ls.width());
    double h = ts.height();
    if (!ls.isEmpty())
        h += (h > 0 ? gap : 0) + ls.height();
    QSizeF panel(w + 2 * margin, h + 2 * margin);
    // A panel taller than it is wide is widened to its height, capped at the view's width. A
    // 200×20 text alone gives 240×60, which stays unchanged.
    panel = panel.expandedTo(QSizeF(std::min(b.width(), panel.height()), 0)); // never narrower than tall
    panel_ = QRectF(b.center().x() - panel.width() / 2, b.center().y() - panel.height() / 2, panel.width(),
                    panel.height());
    double y = panel_.top() + margin;
    if (top) {
        top->setFrame(QRectF(b.center().x() - ts.width() / 2, y, ts.width(), ts.height()));
        y += ts.height() + gap;
    }
    label_->setFrame(QRectF(b.center().x() - ls.width() / 2, y, ls.width(), ls.height()));
}

void ProgressHUD::draw(QPainter& p)
{
    // The dimming covers the whole view at alpha 102/255, about 0.4.
    if (dim_)
        p.fillRect(bounds(), QColor(0, 0, 0, 102));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(panel_, 10, 10);
}

void ProgressHUD::show(bool animated)
{
    // Bumping the generation cancels a pending delayed hide and a fade-out's completion, and
    // removeAll stops that fade.
    ++hideGeneration_;
    showing_ = true;
    Animation::removeAll(this);
    layoutSubviews();
    if (animated)
        Animation::animate(kFadeDuration, [this] { setAlpha(1.0); });
    else
        setAlpha(1.0);
}

void ProgressHUD::hide(bool animated)
{
    // A second hide, or a hide on a HUD never shown, does nothing.
    if (!showing_)
        return;
    showing_ = false;
    quint64 gen = ++hideGeneration_;
    if (!animated) {
        setAlpha(0.0);
        // Without animation, done runs at once, so a HUD set for removal is off its view before
        // hide returns.
        done();
        return;
    }
    Animation::animate(
        kFadeDuration, [this] { setAlpha(0.0); },
        guard(this, [this, gen](bool) {
            if (hideGeneration_ == gen)
                done();
        }),
        this);
}

void ProgressHUD::hide(bool animated, double afterDelay)
{
    quint64 gen = hideGeneration_;
    // The generation is read now, so any show or hide in the meantime makes the timer do nothing.
    Timer::singleShot(afterDelay, this, [this, animated, gen] {
        if (hideGeneration_ == gen)
            hide(animated);
    });
}

void ProgressHUD::done()
{
    indicator_->stopAnimating();
    if (removeOnHide_) {
        removeFromSuperview();
        deleteLater();
    }
}

void ProgressHUD::setColor(const QColor& color)
{
    color_ = color;
    update();
}

} // namespace kit
