#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/web/WebView.h"

#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>

// The general web page screen: a blue bar titled "内容详情" with a back
// button, the page below it and a thin progress bar across the page's top.
// The caller sets `url` and presents it modally. Back walks the page's
// history first and closes the screen on the first page.
//
// A load that fails shows "加载失败" and takes the progress bar away, so the
// user is not left with a bar stuck at its start.
class xiangqingViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit xiangqingViewController(QObject* parent = nullptr);

    QString url() const { return url_; }
    // Read when the view loads; a later change has no effect.
    void setUrl(const QString& url) { url_ = url; }

    kit::WebView* webView() const { return webView_; }
    kit::ProgressView* progressView() const { return progressView_; }
    kit::Button* backButton() const { return backButton_; }
    kit::Label* titleLabel() const { return titleLabel_; }

    // The back button's action.
    void popov();

    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    void webViewDidFailLoad(const QString& error);

    // The page's own bar: the status strip and a 40-point row below it.
    static constexpr double kBarHeight = 60;

protected:
    void viewDidLoad() override;

private:
    QString url_;
    QPointer<kit::WebView> webView_;
    QPointer<kit::ProgressView> progressView_;
    QPointer<kit::Button> backButton_;
    QPointer<kit::Label> titleLabel_;
};
