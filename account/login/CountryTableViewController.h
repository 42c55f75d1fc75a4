#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class CountryTableViewController;

class CountryTableViewControllerDelegate {
public:
    virtual ~CountryTableViewControllerDelegate() = default;
    // The chosen dialling code as the row shows it ("+86") and the name.
    virtual void coutryTableVieWDidSelectCell(CountryTableViewController* picker, const QString& code,
                                              const QString& name) = 0;
};

// "选择国家或地区": countries and regions by group from the bundled "Citys"
// list, "热门" first, then A to Z without W and X, with a section index on
// the right. A tap pops the picker and tells the delegate.
class CountryTableViewController : public kit::ViewController,
                                   public kit::TableViewDataSource,
                                   public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 22;

    explicit CountryTableViewController(QObject* parent = nullptr);

    QStringList groupName() const { return groupName_; }
    QMap<QString, QStringList> countryDict() const { return countryDict_; }
    void setCoturyDelegate(CountryTableViewControllerDelegate* d) { delegate_.set(d); }

    kit::TableView* tableView() const { return tableView_; }
    // "热", then A to V, Y and Z.
    QStringList sectionIndexTitles() const;
    kit::View* sectionIndexView() const { return indexView_; }
    // What a touch on the index title at `index` does: scroll to that section.
    void sectionIndexTouched(int index);

    void p_data();

    int numberOfSections(kit::TableView*) override;
    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return kRowHeight; }
    double heightForHeader(kit::TableView*, int) override { return kHeaderHeight; }
    kit::View* viewForHeader(kit::TableView*, int section) override;
    void didSelectRow(kit::TableView*, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void layout();

    QStringList groupName_;
    QMap<QString, QStringList> countryDict_;
    kit::WeakDelegate<CountryTableViewControllerDelegate> delegate_;
    QPointer<kit::TableView> tableView_;
    QPointer<kit::View> indexView_;
};
