#pragma once

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

// What the home tab's room lists and the school tab's course lists have
// alike: a grid with a pull-to-refresh header and a load-more footer, page
// views counted under the list's shared name and its own, and requests that
// carry the stored account's token.
class KTRefreshGridController : public kit::ViewController,
                                public kit::CollectionViewDataSource,
                                public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    // The grid, made on first use.
    virtual kit::CollectionView* collectionView() = 0;
    // The refresh header's and the load-more footer's actions.
    virtual void loadNewJokes() = 0;
    virtual void loadMoreJokes() = 0;

    kit::RefreshHeader* refreshHeader() const { return header_; }
    kit::LoadMoreFooter* loadMoreFooter() const { return footer_; }
    bool isHeaderRefreshing() const { return header_ && header_->isRefreshing(); }
    bool isFooterRefreshing() const { return footer_ && footer_->isRefreshing(); }

protected:
    KTRefreshGridController(const char* basePage, QString pageName, QObject* parent);

    // The page name this list counts its views under besides the shared one.
    QString pageName() const { return pageName_; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Puts the grid on a white view and gives it its header and footer; the
    // header starts refreshing at once, so the first load runs through it.
    void setUpGrid();
    // Reloads the grid if it has been made.
    void reloadGrid();
    void endHeader();
    void endFooter();

    // The request parameters; without a stored account, without a token.
    static QVariantMap tokenParams();

    // The grid once made.
    QPointer<kit::CollectionView> collectionView_;

private:
    const char* basePage_;
    QString pageName_;
    QPointer<kit::RefreshHeader> header_;
    QPointer<kit::LoadMoreFooter> footer_;
};
