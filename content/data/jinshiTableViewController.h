#pragma once

#include "common/banners/ImageScrollView.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"

#include "content/shared/KTTableScreen.h"
#include "content/data/jinshi.h"
#include "content/data/lunbo.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class ImageScrollView;

// The news feed of the data tab: pages of posts under a banner of four hot
// posts. Pulling down reloads the first page, scrolling to the end loads the
// next; a post or a banner picture opens the post's page (the web detail
// page, presented).
//
// The server decides the page size; an empty page appends nothing. A reply
// that refuses (a "code" other than 200) or fails keeps what is shown and
// shows "加载失败"; a failed next page is asked for again by the next
// load-more. A page reply that a newer refresh has overtaken is dropped, so
// the list never mixes an old page into a new first page.
class jinshiTableViewController : public KTTableScreen {
    Q_OBJECT
public:
    using PostList = QList<std::shared_ptr<jinshi>>;

    explicit jinshiTableViewController(QObject* parent = nullptr);

    PostList jokes() const { return jokes_; }
    int currentIndex() const { return currentIndex_; }
    QList<lunbo> lunboparame() const { return lunboparame_; }
    kit::View* mainBgView() const { return mainBgView_; }
    ImageScrollView* banner() const { return banner_; }
    kit::RefreshHeader* refreshHeader() const { return header_; }
    kit::LoadMoreFooter* loadMoreFooter() const { return footer_; }

    void setupHeadView();
    void setupRefresh();
    void loadNewJokes();
    void loadData();
    void loadMoreJokes();
    // Opens the post's page.
    void openPost(const QString& id);

    // "<base>index.php/Home/Index/postdetail/aautoid/<id>"
    static QString postUrl(const QString& id);

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override;
    void didSelectRow(kit::TableView*, const kit::IndexPath& indexPath) override;

    static constexpr double kHeaderHeight = 175;
    static constexpr double kBannerHeight = 170;

protected:
    void setUpTable(kit::TableView* table) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The page request; done(ok, result) on the main thread while the
    // screen lives.
    void requestPage(int page, std::function<void(bool ok, const QJsonValue& result)> done);
    void headReply(const QJsonValue& reply);

    PostList jokes_;
    int currentIndex_ = 0;
    QList<lunbo> lunboparame_;
    QPointer<kit::View> mainBgView_;
    QPointer<ImageScrollView> banner_;
    QPointer<kit::RefreshHeader> header_;
    QPointer<kit::LoadMoreFooter> footer_;
    quint64 refreshGeneration_ = 0; // counts refreshes; a page reply of an older one is dropped
    bool headerBuilt_ = false;
};
