#pragma once

namespace kit {
class View;
}
class ZXRollView;

// The data source and tap listener of a ZXRollView, called on the main thread.
class ZXRollViewDelegate {
public:
    virtual ~ZXRollViewDelegate() = default;
    virtual long numberOfItemsInRollView(ZXRollView* rollView) = 0;
    // Puts page `index` into `container`, replacing whatever it held (a page
    // may be asked for in two containers at once).
    virtual void rollViewSetViewForRollViewAtIndex(ZXRollView* rollView, kit::View* container, long index) = 0;
    // A tap on the view, with the current page. Optional.
    virtual void rollViewDidTapItemAtIndex(ZXRollView* rollView, long index) {}
};
