#pragma once

#include <QObject>
#include <QPointer>

namespace kit {

// A weak link to a delegate or data source interface. The object behind it
// must be a QObject (a screen, a view, a test fixture): once that object is
// gone, get() answers nullptr. An object that is not a QObject is refused,
// since nothing could tell when it goes.
template <class Interface>
class WeakDelegate {
public:
    void set(Interface* delegate)
    {
        object_ = dynamic_cast<QObject*>(delegate);
        pointer_ = object_ ? delegate : nullptr;
    }
    Interface* get() const { return object_ ? pointer_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Interface* operator->() const { return get(); }

private:
    QPointer<QObject> object_;
    Interface* pointer_ = nullptr;
};

} // namespace kit
