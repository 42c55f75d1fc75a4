#pragma once

#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/View.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace kit {


// An item of a navigation bar: a custom view, or a title or image that the
// bar shows as a button sending the action on touch-up-inside. The item owns
// its custom view.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Done };
    using Action = std::function<void()>;

    explicit BarButtonItem(View* customView, QObject* parent = nullptr);
    BarButtonItem(const QString& title, Style style, Action action, QObject* parent = nullptr);
    BarButtonItem(const Image& image, Style style, Action action, QObject* parent = nullptr);
    ~BarButtonItem() override;

    View* customView() const { return customView_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    Image image() const { return image_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Runs the action as a tap on the bar's button would.
    void trigger();

signals:
    void changed();

private:
    QPointer<View> customView_;
    QString title_;
    Image image_;
    Style style_ = Style::Plain;
    bool enabled_ = true;
    Action action_;
};

} // namespace kit
