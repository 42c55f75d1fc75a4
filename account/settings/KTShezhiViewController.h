#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>


// The settings screen "设置": account and security, the size of the image
// cache on disk and its clearing, help and feedback, about, and log-out to a
// fresh guest account.
class KTShezhiViewController : public kit::ViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTShezhiViewController";

    explicit KTShezhiViewController(QObject* parent = nullptr);

    kit::TableView* tableView() const { return tableView_; }
    QList<QStringList> array() const { return array_; }

    // Megabytes on disk below the image cache's folder.
    static float checkTmpSize();

    void setupBack();
    void setUpTableView();
    void back();
    void clearCache();
    void logout();

    int numberOfSections(kit::TableView*) override { return 4; }
    int numberOfRows(kit::TableView*, int section) override { return section == 2 ? 2 : 1; }
    kit::TableViewCell* cellForRow(kit::TableView* table, const kit::IndexPath& indexPath) override;
    double heightForHeader(kit::TableView*, int) override { return 20; }
    void didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::TableView> tableView_;
    QList<QStringList> array_;
};
