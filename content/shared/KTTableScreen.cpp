/*
 * Gives a screen a table view as its whole view. tableView builds the table on first use at the
 * main screen's bounds, with this screen as data source and delegate, then hands it to setUpTable;
 * loadView makes it the screen's view.
 */
#include "content/shared/KTTableScreen.h"

#include "platform/ui/graphics/Screen.h"

KTTableScreen::KTTableScreen(QObject* parent) : kit::ViewController(parent) {}

kit::TableView* KTTableScreen::tableView()
{
    if (!tableView_) {
        auto* table = new kit::TableView(kit::Screen::mainBounds());
        table->setDataSource(this);
        table->setDelegate(this);
        tableView_ = table;
        // setUpTable runs after tableView_ is set, so a call to tableView() from inside it returns
        // this table rather than making another.
        setUpTable(table);
    }
    return tableView_;
}

void KTTableScreen::loadView() { setView(tableView()); }
