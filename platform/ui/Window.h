#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace kit {

class ViewController;

// A top-level view. Windows are listed in the order they were made; the key
// window is the one made key last (and still there). A window is as large
// as the main screen unless given another frame.
class Window : public View {
    Q_OBJECT
public:
    explicit Window(const QRectF& frame = {});
    ~Window() override;

    ViewController* rootViewController() const { return root_; }
    // The controller's view fills the window; the window does not own the
    // controller unless it has no QObject parent (then it takes it).
    void setRootViewController(ViewController* vc);

    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // Windows above others of a lower level come later in the list.
    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    static QList<Window*> windows();
    static Window* keyWindow();
    static Window* lastWindow();

protected:
    void layoutSubviews() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<ViewController> root_;
    double level_ = 0;
};

} // namespace kit
