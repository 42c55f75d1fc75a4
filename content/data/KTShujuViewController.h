#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/web/WebView.h"

#include "platform/ui/view/ViewController.h"

#include <QPointer>

// The market-data page of the data tab: the service's "veltoradata" page in
// a web view, with a thin progress bar across its top that goes once the
// page has loaded. Links open in the same web view.
//
// The page loads once, when the view loads. If that load fails the screen
// shows "加载失败" and loads the page again the next time it appears, so
// the tab is not left grey for good.
//
// Once a link inside the page was followed, a strip above the page holds a
// back button that walks the page's history back to the market table; the
// page moves down under the strip, so that nothing of it is covered.
class KTShujuViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTShujuViewController(QObject* parent = nullptr);

    kit::WebView* webView() const { return webView_; }
    kit::ProgressView* progressView() const { return progressView_; }

    void webViewDidFinishLoad();
    void webViewDidFailLoad(const QString& error);
    // One page back in the web view's history (the back button's action).
    void goBack();
    kit::Button* backButton() const { return backButton_; }
    static constexpr double kBackBarHeight = 40;

    // "<base>index.php/Home/Index/veltoradata"
    static QString pageUrl();

protected:
    void viewDidLoad() override;
    void updateBackButton();
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::WebView> webView_;
    QPointer<kit::ProgressView> progressView_;
    QPointer<kit::Button> backButton_;
    QPointer<kit::View> backBar_;
    bool failed_ = false;
};
