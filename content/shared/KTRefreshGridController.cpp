/*
 * Shared base of the paged grids. setUpGrid installs the grid with a refresh header tied to
 * loadNewJokes and a load-more footer tied to loadMoreJokes, and starting the header is what runs
 * the first load. Each appearance counts two page views, the shared base name and the list's own.
 * The end and reload helpers skip anything not yet made, since header, footer and grid are held
 * through QPointer.
 */
#include "content/shared/KTRefreshGridController.h"

#include "common/account/KTAccountTool.h"
#include "platform/services/Analytics.h"

KTRefreshGridController::KTRefreshGridController(const char* basePage, QString pageName, QObject* parent)
    : kit::ViewController(parent), basePage_(basePage), pageName_(std::move(pageName))
{
}

void KTRefreshGridController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Both names are begun here and ended in the same order on disappearing, so each pair stays
    // balanced.
    kit::Analytics::beginPageView(QString::fromLatin1(basePage_));
    kit::Analytics::beginPageView(pageName_);
}

void KTRefreshGridController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView(QString::fromLatin1(basePage_));
    kit::Analytics::endPageView(pageName_);
}

void KTRefreshGridController::setUpGrid()
{
    view()->setBackgroundColor(Qt::white);
    view()->addSubview(collectionView());
    // The header's action is loadNewJokes and the footer's is loadMoreJokes; both are held weakly.
    header_ = kit::RefreshHeader::install(collectionView(), this, [this] { loadNewJokes(); });
    header_->setAutomaticallyChangesAlpha(true);
    header_->beginRefreshing();
    footer_ = kit::LoadMoreFooter::install(collectionView(), this, [this] { loadMoreJokes(); });
}

void KTRefreshGridController::reloadGrid()
{
    if (collectionView_)
        collectionView_->reloadData();
}

void KTRefreshGridController::endHeader()
{
    if (header_)
        header_->endRefreshing();
}

void KTRefreshGridController::endFooter()
{
    if (footer_)
        footer_->endRefreshing();
}

QVariantMap KTRefreshGridController::tokenParams()
{
    QVariantMap params;
    // A stored account with a null token adds nothing, just as no account does; an empty but
    // non-null token is still sent.
    if (auto account = KTAccountTool::account(); account && !account->token.isNull())
        params.insert("accesstoken", account->token);
    return params;
}
