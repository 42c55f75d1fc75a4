#pragma once

#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>

namespace kit {
class ProgressView;
class WebView;
}

// One help article in a web view over the whole screen, with a thin
// progress bar at the top that goes once the page has loaded.
class KTHelpDetailController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kArticlePath = "index.php/Home/Index/articledetail/aautoid/";

    explicit KTHelpDetailController(QObject* parent = nullptr);

    QString aautoid() const { return aautoid_; }
    void setAautoid(const QString& aautoid) { aautoid_ = aautoid; }
    // The article's address: the id is escaped, so it stays one path segment.
    QString articleUrl() const;

    kit::WebView* webView() const;
    kit::ProgressView* progressView() const;

    void webViewDidFinishLoad();

protected:
    void viewDidLoad() override;

private:
    QString aautoid_;
    QPointer<kit::WebView> webView_;
    QPointer<kit::ProgressView> progressView_;
};
