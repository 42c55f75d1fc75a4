#pragma once

#include "platform/ui/view/ScrollView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

namespace kit {

// A vertical list of rows in sections, with cells made by its data source
// and reused as rows scroll out of sight.
//
// Row heights come from the delegate (else rowHeight). With an estimated row
// height, rows are measured only when they come on screen: the row's cell is
// made first and its height asked right after, so a cell that works out its
// height while being filled is measured correctly; rows never shown count
// with the estimate. Rows inserted are measured at once, from the last of a
// section's new rows up to a screenful, so scrolling to them (or to the end)
// lands exactly; new rows above that wait with the estimate until they come
// on screen, so a batch far taller than the list costs a screenful of
// measuring.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    using CellFactory = std::function<TableViewCell*(const QString& identifier)>;

    explicit TableView(const QRectF& frame = {}, Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    Style style() const { return style_; }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_.set(dataSource); }
    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    // The delegate also hears the scroll view's reports.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return tableDelegate_.get(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    // 0: off (every row's height is asked on reload).
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    void setShowsSeparators(bool on);
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    // A view above the first section and one below the last, as high as
    // their frames and as wide as the table. The table takes the view over;
    // a new one replaces (and deletes) the one before; nullptr removes it.
    View* tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(View* view);
    View* tableFooterView() const { return tableFooter_; }
    void setTableFooterView(View* view);

    // Cells by identifier: a registered factory makes new ones when none waits for reuse.
    void registerCell(const QString& identifier, CellFactory factory);
    // A cell that waits for reuse, or a new one from the registered factory,
    // or nullptr when neither.
    TableViewCell* dequeueReusableCell(const QString& identifier);

    void reloadData();
    void insertRows(const QList<IndexPath>& indexPaths, bool animated = false);
    void deleteRows(const QList<IndexPath>& indexPaths, bool animated = false);
    void scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRows(int section) const;
    QRectF rectForRow(const IndexPath& indexPath) const;
    QRectF rectForHeader(int section) const;
    std::optional<IndexPath> indexPathForRowAt(const QPointF& contentPoint) const;
    // The cell showing the row, if it is on screen.
    TableViewCell* cellForRow(const IndexPath& indexPath) const { return visible_.value(indexPath); }
    QList<TableViewCell*> visibleCells() const { return visible_.values(); }
    QList<IndexPath> indexPathsForVisibleRows() const { return visible_.keys(); }

    void selectRow(const IndexPath& indexPath);
    void deselectRow(const IndexPath& indexPath, bool animated = false);

protected:
    void contentChanged() override;
    void touchDown(const QPointF& contentPoint) override;
    void touchCancelled() override;
    void tapped(const QPointF& contentPoint) override;

private:
    struct Section {
        double headerHeight = 0;
        std::vector<double> heights;
        std::vector<bool> measured; // asked since the last reload
        std::vector<bool> carried;  // measured before the last reload, kept as the estimate
        double top = 0; // laid out
        std::vector<double> rowTops;
    };
    double askHeight(const IndexPath& p);
    double estimateFor(const IndexPath& p);
    bool estimating() const { return estimatedRowHeight_ > 0; }
    void computePositions();
    void layoutCells();
    // A cell whose row went puts itself up for reuse; it stays shown until
    // hideLeftCells, which hides what no row took again.
    void recycle(TableViewCell* cell);
    void hideLeftCells();
    bool isOffScreen(const IndexPath& p, const QRectF& visible) const;
    TableViewCell* makeCell(const IndexPath& p);
    bool countsMatchDataSource() const;

    Style style_;
    WeakDelegate<TableViewDataSource> dataSource_;
    WeakDelegate<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    bool separators_ = true;
    bool allowsSelection_ = true;

    std::vector<Section> sections_;
    QMap<IndexPath, TableViewCell*> visible_;
    QHash<int, QPointer<View>> headers_;
    QHash<QString, QList<TableViewCell*>> reusable_;
    QList<QPointer<TableViewCell>> leaving_; // recycled, not hidden yet
    QHash<QString, CellFactory> factories_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    QPointer<View> tableHeader_;
    QPointer<View> tableFooter_;
    bool laidOut_ = false;
    bool inLayout_ = false;
};

} // namespace kit
