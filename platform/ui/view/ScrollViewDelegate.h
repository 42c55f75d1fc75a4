#pragma once

namespace kit {

class ScrollView;

// What a scroll view reports to its delegate. Every call has a default that
// does nothing; a delegate answers those it cares about.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed (by a finger, deceleration, an animation or code).
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    // The finger lifted; willDecelerate when the content goes on moving.
    virtual void scrollViewDidEndDragging(ScrollView*, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    // An animated offset set in code arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
};

} // namespace kit
