#pragma once

#include "content/shared/KTTableScreen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"


#include <QPointer>

// A test list: 19 rows reading "数据", and a pull-to-refresh that asks for
// "Api/Posts/getData" (the reply is not read). Nothing opens it.
//
// The "正在加载" HUD goes when the request ends, whichever way.
class TableController : public KTTableScreen {
    Q_OBJECT
public:
    explicit TableController(QObject* parent = nullptr);

    kit::RefreshHeader* refreshHeader() const { return header_; }
    void loadNewJokes();

    static constexpr int kRows = 19;

    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;

protected:
    void setUpTable(kit::TableView* table) override;
    void viewDidLoad() override;

private:
    QPointer<kit::RefreshHeader> header_;
    QPointer<kit::ProgressHUD> hud_;
};
