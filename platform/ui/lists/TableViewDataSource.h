#pragma once

#include "platform/ui/lists/IndexPath.h"

namespace kit {

class TableView;
class TableViewCell;

// Where a table view's rows come from.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView*) { return 1; }
    virtual int numberOfRows(TableView*, int section) = 0;
    // A cell for the row, usually from TableView::dequeueReusableCell.
    virtual TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) = 0;
};

} // namespace kit
