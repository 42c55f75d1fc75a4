#pragma once

#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <functional>

namespace kit {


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

    // Runs fn on the main thread once the first paint of a window has
    // ended (on a later turn than the paint); at once (on the next turn)
    // when one has painted already. Never when context is gone by then.
    // Work the first screen does not need waits here, so the window shows
    // before it. Functions run in the order they were given. Main thread.
    static void afterFirstPaint(QObject* context, std::function<void()> fn);
    static bool hasPainted();

protected:
    void layoutSubviews() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<ViewController> root_;
    double level_ = 0;
};

} // namespace kit
