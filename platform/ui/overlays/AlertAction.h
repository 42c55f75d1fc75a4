#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kit {

// A button of an alert or action sheet; the handler runs after the alert
// has gone.
class AlertAction : public QObject {
    Q_OBJECT
public:
    enum class Style { Default, Cancel, Destructive };
    using Handler = std::function<void(AlertAction*)>;

    AlertAction(const QString& title, Style style, Handler handler = {}, QObject* parent = nullptr);

    QString title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void run();

private:
    QString title_;
    Style style_;
    Handler handler_;
    bool enabled_ = true;
};

} // namespace kit
