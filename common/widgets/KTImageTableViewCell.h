#pragma once

#include "platform/ui/lists/TableViewCell.h"

// An empty table cell for a row laid out elsewhere. No screen uses it.
class KTImageTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    using kit::TableViewCell::TableViewCell;
};
