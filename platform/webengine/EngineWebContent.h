#pragma once

#include "platform/ui/web/WebContent.h"

class QWebEngineView;

namespace kit {

class EngineWebPage;

// A WebView's content on Qt WebEngine: a QWebEngineView with a page that puts
// every navigation to the view's rule. Pages run in the engine's default
// profile, which is off the record: nothing is stored on disk.
class EngineWebContent : public WebContent {
public:
    EngineWebContent(QWidget* parent, Reports reports);
    ~EngineWebContent() override;

    QWidget* widget() const override;
    void load(const QUrl& url, const Headers& headers) override;
    void setHtml(const QString& html, const QUrl& baseUrl) override;
    QUrl url() const override;
    QString title() const override;
    bool isLoading() const override;
    bool canGoBack() const override;
    void goBack() override;
    void reload() override;
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void setPlaybackRequiresUserGesture(bool required) override;
    qint64 pageProcessMemory() const override;
    void endPageProcess(const QString& reason) override;

private:
    Reports reports_;
    QWebEngineView* view_;
    EngineWebPage* page_;
};

} // namespace kit

extern "C" kit::WebContent* kit_web_engine_create(QWidget* parent, kit::WebContent::Reports reports);
