/*
 * Builds the banner header. The constructor creates the banner strip, becomes its delegate and
 * sends the banner-list request. On a 200 reply, the request's "result" array fills the strip.
 */
#include "content/home/KTHomeBaseView.h"

#include "common/net/AppConfig.h"
#include "common/banners/JXBaner.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"

#include <QJsonArray>
#include <QJsonObject>

KTHomeBaseView::KTHomeBaseView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    baner();
    setupHeaderView();
}

JXBaner* KTHomeBaseView::baner()
{
    if (!baner_) {
        baner_ = new JXBaner;
        baner_->setDelegate(this);
        addSubview(baner_);
        // Laying out at once sizes the banner to the frame passed to the constructor, before any
        // later layout pass.
        layoutSubviews();
    }
    return baner_;
}

void KTHomeBaseView::layoutSubviews()
{
    // The strip starts 5 points left of the view and is 5 points wider, so its right edge meets
    // the view's; on a 375-wide view it spans x -5 to 375.
    baner()->setFrame(QRectF(-5, 0, bounds().width() + 5, bounds().height()));
}

void KTHomeBaseView::setupHeaderView()
{
    QVariantMap params;
    // The token is added only when an account exists and its token is not null; otherwise the
    // request is sent without it.
    if (auto account = KTAccountTool::account(); account && !account->token.isNull())
        params.insert("accesstoken", account->token);
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + "Api/Slideshow/slidelist/", params, nullptr,
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) == 200)
                baner()->setBanerArray(reply.toObject().value("result").toArray().toVariantList());
        },
        nullptr, this);
}

void KTHomeBaseView::banerDidSelect(JXBaner*, const JXBanerModel&) {}
