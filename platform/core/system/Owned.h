#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <utility>

namespace kit {

// Holds a QObject that nothing else owns yet. When the holder goes (or is
// reset), the object is deleted unless a parent has adopted it by then: a view
// added to a superview, a screen presented, a banner shown. An object that went
// on its own is never touched again.
//
// The object is watched through a QObject guard and never cast while it is
// being destroyed, so reading the holder from a destructor is sound.
//
// Deletion::Later lets the object go with deleteLater(), for a holder that may
// go while the object is still reporting (a banner whose own completion ends
// the work holding it).
enum class Deletion { Now, Later };

template <class T>
class Owned {
public:
    Owned() = default;
    explicit Owned(T* object, Deletion deletion = Deletion::Now)
        : guard_(object)
        , object_(object)
        , deletion_(deletion)
    {
    }
    template <class... Args>
    static Owned make(Args&&... args) { return Owned(new T(std::forward<Args>(args)...)); }

    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept
        : guard_(std::move(other.guard_))
        , object_(std::exchange(other.object_, nullptr))
        , deletion_(other.deletion_)
    {
        other.guard_ = nullptr;
    }
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            reset();
            guard_ = std::move(other.guard_);
            other.guard_ = nullptr;
            object_ = std::exchange(other.object_, nullptr);
            deletion_ = other.deletion_;
        }
        return *this;
    }
    ~Owned() { reset(); }

    // Deletes the held object unless it was adopted, then holds `object`.
    void reset(T* object = nullptr, Deletion deletion = Deletion::Now)
    {
        QObject* old = guard_.data();
        const Deletion how = deletion_;
        guard_ = object;
        object_ = object;
        deletion_ = deletion;
        if (!old || old->parent() || old == static_cast<QObject*>(object))
            return;
        if (how == Deletion::Now && QThread::currentThread() == old->thread())
            delete old;
        else
            old->deleteLater();
    }

    // Lets go without deleting: the caller owns the object now.
    T* release()
    {
        T* t = get();
        guard_ = nullptr;
        object_ = nullptr;
        return t;
    }

    T* get() const { return guard_ ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

private:
    QPointer<QObject> guard_;
    T* object_ = nullptr;
    Deletion deletion_ = Deletion::Now;
};

} // namespace kit
