#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/view/ScrollViewDelegate.h"

namespace kit {

class TableView;
class View;

// What a table view asks of and reports to its delegate. A size answered as
// a negative number means "the table's own setting".
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRow(TableView*, const IndexPath&) { return -1; }
    virtual double estimatedHeightForRow(TableView*, const IndexPath&) { return -1; }
    virtual double heightForHeader(TableView*, int section) { return -1; }
    // A view shown as the section's header (the table takes it over).
    virtual View* viewForHeader(TableView*, int section) { return nullptr; }
    virtual void didSelectRow(TableView*, const IndexPath&) {}
};

} // namespace kit
