#pragma once

#include "platform/ui/view/View.h"

#include <QPointer>
#include <functional>

namespace kit {

class Label;
class ScrollView;

// Pull-to-refresh over the top of a list. Pulling the content down past the
// header's height and letting go starts refreshing: the header stays in
// view and its action runs; the owner ends it with endRefreshing once its
// data is in. beginRefreshing in code does the same, and when the list is
// not on screen yet the action waits until it is. Ending puts the list back
// at rest with the header out of sight. The header's alpha follows the pull
// when automaticallyChangesAlpha is on.
class RefreshHeader : public View {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing };
    static constexpr double kHeight = 54.0;

    // Installs a header on the list; the action runs while context lives.
    static RefreshHeader* install(ScrollView* list, QObject* context, std::function<void()> action);

    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing || pending_; }
    void beginRefreshing();
    void endRefreshing();
    bool automaticallyChangesAlpha() const { return autoAlpha_; }
    void setAutomaticallyChangesAlpha(bool on);
    // Times the action has run (for the curious and for tests).
    int actionCount() const { return actions_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RefreshHeader(ScrollView* list, QObject* context, std::function<void()> action);
    void follow();
    void startIfOnScreen();
    void setState(State s);
    double pulled() const;

    QPointer<ScrollView> list_;
    QPointer<QObject> context_;
    std::function<void()> action_;
    Label* label_ = nullptr;
    State state_ = State::Idle;
    bool pending_ = false;
    bool revealing_ = false; // the list slides to show the refreshing header
    bool autoAlpha_ = false;
    int actions_ = 0;
};

} // namespace kit
