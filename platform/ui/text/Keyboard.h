#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/view/View.h"

namespace kit {

class KeyboardPanel;

// The simulated soft keyboard. A desktop has no soft keyboard, so when a
// text input becomes first responder the kit slides a keyboard panel up at
// the bottom of its window and reports the change as a phone would: will
// change frame, will show, then (after the animation) did change frame and
// did show; resigning reports will change frame, will hide, did change
// frame, did hide. Frames are in screen coordinates. Typing comes from the
// panel's keys (KeyboardPanel) or from the real keyboard. The panel stays
// above every view of its window but HUD messages.
struct KeyboardChange {
    enum Kind { WillShow, DidShow, WillHide, DidHide, WillChangeFrame, DidChangeFrame };
    Kind kind;
    QRectF beginFrame;
    QRectF endFrame;
    double duration;

    // The names under which these changes are posted to the default
    // notification centre (object: the keyboard; user info: "beginFrame",
    // "endFrame" as QRectF, "duration" in seconds).
    static QString name(Kind kind);
    static std::optional<KeyboardChange> fromNotification(const Notification& n);
};

class Keyboard : public QObject {
    Q_OBJECT
public:
    using Observer = std::function<void(const KeyboardChange&)>;
    static constexpr double kHeight = 216.0;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard* shared();

    // Reports every change to observer while context lives (through the
    // default notification centre). Answers an id for remove.
    int observe(QObject* context, Observer observer);
    void remove(int id);
    void removeAll(QObject* context);

    bool isShown() const { return shown_; }
    // The keyboard's frame on screen (below the screen when hidden).
    QRectF frame() const;
    // The panel drawn at the bottom of the window (nullptr while never shown).
    View* panel() const;
    KeyboardPanel* keys() const;

    // Used by text inputs as they become and resign first responder.
    void show(QWidget* window);
    void hide();
    // The input that is first responder, or the keys it asks for, changed:
    // the panel shows the keys of the input now editing.
    void inputChanged();

    // Where the panel's keys go: the editor of the text input that is first
    // responder, as the text inputs tell it (nullptr while none takes keys).
    static void setTypingTarget(QWidget* (*target)());
    static QWidget* typingTarget();
    // A widget with this property set stays above the panel (the HUD's
    // messages go to the topmost window).
    static constexpr const char* kAboveKeyboard = "kitAboveKeyboard";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Keyboard() = default;
    void keepOnTop();
    QRectF shownFrame() const;
    QRectF hiddenFrame() const;
    void post(KeyboardChange::Kind kind, const QRectF& from, const QRectF& to);

    struct Entry {
        int id;
        QPointer<QObject> context;
        std::vector<NotificationCenter::Token> tokens;
    };
    std::vector<Entry> observers_;
    int nextId_ = 1;
    bool shown_ = false;
    QPointer<KeyboardPanel> panel_;
    bool raisePending_ = false;
    quint64 generation_ = 0;
};

} // namespace kit
