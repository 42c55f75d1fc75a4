#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

// A screen whose view is a table the size of the screen, with the screen as
// the table's data source and delegate. The table is made on first use.
class KTTableScreen : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    kit::TableView* tableView();

protected:
    explicit KTTableScreen(QObject* parent = nullptr);

    // Sets up the table just made (cells, colours).
    virtual void setUpTable(kit::TableView*) {}

    void loadView() override;

private:
    QPointer<kit::TableView> tableView_;
};
