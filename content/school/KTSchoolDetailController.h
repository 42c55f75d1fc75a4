#pragma once

#include "content/school/KTSchoolDetailModel.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/web/WebView.h"

// One course: its video page at the top (a web page of the service, played
// inline and without a tap), its title, date and description, and a back
// button, a favourite button and a "订阅" button. The course list sets `nid`
// and presents the screen, animated; the detail is asked for once, when the
// views are built.
//
// The favourite button and "订阅" both send a request: "订阅" always asks to
// add the course, the favourite button to add or to take it out depending
// on its state, which changes only when the server accepts. Replies hold the
// screen weakly: one that comes after the screen has gone still shows its
// message but changes nothing.
class KTSchoolDetailController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kDetailPath = "Api/Video/getvideodetail";
    static constexpr const char* kFavoritePath = "Api/Video/favoritevideo";
    static constexpr const char* kUnfavoritePath = "Api/Video/unfavoritevideo";

    explicit KTSchoolDetailController(QObject* parent = nullptr);

    QString nid() const { return nid_; }
    void setNid(const QString& nid) { nid_ = nid; }

    kit::ImageView* defaultImageView() const { return defaultImageView_; }
    kit::WebView* webView() const { return webView_; }
    kit::Button* backButton() const { return backButton_; }
    kit::Button* collectButton() const { return collectButton_; }
    kit::Button* subscribeButton() const { return subscribeButton_; }
    kit::Button* moreButton() const { return moreButton_; }
    kit::Label* titleLabel() const { return titleLabel_; }
    kit::Label* timeLabel() const { return timeLabel_; }
    kit::Label* introLabel() const { return introLabel_; }

    void loadData();
    void showData(const KTSchoolDetailModel& model);
    // "yyyy-MM-dd HH:mm:ss" to "yyyy-MM-dd"; empty for any other text. Read
    // the same whatever the device's language.
    static QString showDayTime(const QString& time);
    // Whether a course's video page may be loaded: http or https, with a host.
    static bool isVideoPageUrl(const QUrl& url);

    // Adds the course to the favourites, or, when `sender` is selected,
    // takes it out.
    void collectClick(kit::Button* sender);
    void backClick();
    void startClick(kit::Button* sender);
    void fullClick() {}

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupViews();

    QString nid_;
    QPointer<kit::ImageView> defaultImageView_;
    QPointer<kit::WebView> webView_;
    QPointer<kit::Button> backButton_;
    QPointer<kit::Button> collectButton_;
    QPointer<kit::Button> subscribeButton_;
    QPointer<kit::Button> moreButton_;
    QPointer<kit::Label> titleLabel_;
    QPointer<kit::Label> timeLabel_;
    QPointer<kit::Label> introLabel_;
};
