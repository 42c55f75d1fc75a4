#include "content/school/KTSchoolDetailController.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/SchoolFixture.h"

#include <QLocale>

using testing_support::waitUntil;

namespace {

class CourseDetailTest : public SchoolFixture {
protected:
    // The sample course that every helper uses unless another nid is given.
    static constexpr const char* Nid = "5003";

    // The detail of a course on screen, its reply in.
    KTSchoolDetailController* openDetail(const QString& nid = Nid)
    {
        auto* detail = new KTSchoolDetailController;
        detail->setNid(nid);
        show(detail);
        // Expects exactly one detail request for this screen. Callers clear the log first when
        // they open several details.
        EXPECT_TRUE(waitUntil([&] { return standin_.api().requestCount(DetailPath) == 1; }, 15));
        settle();
        kit::Clock::advance(1.5); // earlier messages are gone
        return detail;
    }
    bool serverKeeps(const QString& nid = Nid) { return standin_.courses().isFavorite(Viewer, nid); }
    // Dereferences the lookup without a check, so nid must be one of the sample courses.
    const standin::SampleCourses::Course& course(const QString& nid = Nid)
    {
        return *standin_.courses().course(nid);
    }
    QJsonObject detailResult(const QJsonValue& isfavorite)
    {
        QJsonObject o{{"vurl", standin_.api().url("page")}, {"title", "t"}, {"createtime", "2016-06-01 10:00:00"},
                      {"description", "d"}};
        if (!isfavorite.isUndefined())
            o.insert("isfavorite", isfavorite);
        return o;
    }
};

TEST_F(CourseDetailTest, ShowsTheCourseOfTheReply)
{
    // Marks the course as a favourite on the server first, so the reply selects the favourite
    // button.
    standin_.courses().setFavorite(Viewer, Nid, true);
    KTSchoolDetailController* detail = openDetail();
    const auto asked = standin_.api().requests(DetailPath).first();
    // The request carries exactly two query items: the saved token and the course's nid.
    EXPECT_EQ(asked.query, (QMap<QString, QString>{{"accesstoken", token_}, {"nid", Nid}}));

    EXPECT_EQ(detail->titleLabel()->text(), course().title);
    // The date label shows the first ten characters of createtime, its day.
    EXPECT_EQ(detail->timeLabel()->text(), course().createtime.left(10));
    EXPECT_EQ(detail->introLabel()->text(), course().description);
    EXPECT_TRUE(detail->collectButton()->isSelected());
    EXPECT_FALSE(detail->subscribeButton()->isSelected());
    const QUrl page(standin_.api().url(standin::SampleCourses::pagePath(Nid)));
    EXPECT_TRUE(waitUntil([&] { return detail->webView()->url() == page; }, 15));
    // A successful load shows no message.
    EXPECT_TRUE(hudTexts().isEmpty());

    // Frames depend only on the screen width. For example, w = 375 puts the favourite button at x
    // = 325 and the subscribe button at x = 285.
    const double w = kit::Screen::mainSize().width();
    struct Case {
        const char* name;
        kit::View* view;
        QRectF frame;
    } cases[] = {
        {"picture", detail->defaultImageView(), {0, 20, w, 180}},
        {"web", detail->webView(), {0, 0, w, 180}},
        {"back", detail->backButton(), {10, 30, 30, 30}},
        {"favourite", detail->collectButton(), {w - 50, 30, 30, 30}},
        {"subscribe", detail->subscribeButton(), {w - 90, 210, 80, 40}},
        {"title", detail->titleLabel(), {10, 210, w - 110, 25}},
        {"date", detail->timeLabel(), {10, 235, w - 110, 15}},
        {"description", detail->introLabel(), {10, 245, w - 60, 100}},
        {"more", detail->moreButton(), {w - 40, 280, 30, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.view->frame(), c.frame) << c.name;
    // The web view is a child of the picture view, which is why its frame starts at y 0 while the
    // picture starts at 20.
    EXPECT_EQ(detail->webView()->superview(), detail->defaultImageView());
    EXPECT_EQ(detail->subscribeButton()->title(), "订阅");
}

TEST_F(CourseDetailTest, FavouriteButtonFollowsIsfavorite)
{
    // Any nonzero numeric value, as a string or a number, selects the button. A missing field,
    // "0", an empty string or non-numeric text leaves it unselected.
    struct Case {
        QJsonValue isfavorite;
        bool selected;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}, {QJsonValue::Undefined, false}, {"abc", false},
                 {"", false}, {1, true}};
    for (const Case& c : cases) {
        // Traces the value as compact JSON, so that a string "1" and a number 1 can be told apart
        // in a failure.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.isfavorite}).toJson(QJsonDocument::Compact).toStdString());
        // Clears the log so that openDetail's one-request check sees only this case's request.
        standin_.api().clearLog();
        standin_.api().script(DetailPath, reply(200, detailResult(c.isfavorite)));
        KTSchoolDetailController* detail = openDetail();
        EXPECT_EQ(detail->titleLabel()->text(), "t");
        EXPECT_EQ(detail->collectButton()->isSelected(), c.selected);
    }
}

TEST_F(CourseDetailTest, DateShowsItsDayWhateverTheDeviceLanguage)
{
    struct Case {
        const char* createtime;
        const char* shown;
    } cases[] = {{"2016-06-28 08:05:09", "2016-06-28"}, {"2016-12-31 23:59:59", "2016-12-31"},
                 {"2016-06-28", ""}, {"1467072000", ""}, {"", ""}, {"2016-13-01 10:00:00", ""},
                 {"28/06/2016 08:05:09", ""}};
    // The default locale is saved here and restored below, so the tests that follow keep it.
    const QLocale before;
    // The result must be the same under every default locale, including ones whose native digits
    // are not Latin.
    for (const QLocale& language : {QLocale::c(), QLocale(QLocale::Chinese, QLocale::China),
                                    QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran)}) {
        QLocale::setDefault(language);
        for (const Case& c : cases)
            EXPECT_EQ(KTSchoolDetailController::showDayTime(c.createtime), c.shown)
                << c.createtime << " in " << language.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST_F(CourseDetailTest, OnlyAWebPageIsLoaded)
{
    struct Case {
        const char* vurl;
        bool loaded;
    } cases[] = {{"http://127.0.0.1:1/p", true}, {"HTTPS://example.invalid/p", true}, {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false}, {"data:text/html,<b>x</b>", false}, {"ftp://h/x", false},
                 {"http:///nohost", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vurl);
        EXPECT_EQ(KTSchoolDetailController::isVideoPageUrl(QUrl(c.vurl)), c.loaded);
    }
    // Through a reply: the rest of the course still shows.
    QJsonObject result = detailResult("0");
    result.insert("vurl", "file:///etc/passwd");
    standin_.api().script(DetailPath, reply(200, result));
    KTSchoolDetailController* detail = openDetail();
    settle();
    // A refused URL leaves the web view empty, while the title from the same reply is still shown.
    EXPECT_TRUE(detail->webView()->url().isEmpty());
    EXPECT_EQ(detail->titleLabel()->text(), "t");
}

TEST_F(CourseDetailTest, RefusedOrFailedDetailSaysSoAndLeavesTheScreenEmpty)
{
    struct Case {
        const char* name;
        standin::ScriptedReply script;
    } cases[] = {{"refused", reply(300, "no")}, {"failed", standin::ScriptedReply::raw(502, "text/plain", "x")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.api().clearLog();
        standin_.api().script(DetailPath, c.script);
        auto* detail = new KTSchoolDetailController;
        detail->setNid(Nid);
        show(detail);
        // Waits for the message instead of using openDetail, which expects a filled screen.
        ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 15));
        // One message only, and every field stays empty.
        EXPECT_EQ(hudTexts(), QStringList{"视频加载失败"});
        EXPECT_TRUE(detail->titleLabel()->text().isEmpty());
        EXPECT_TRUE(detail->timeLabel()->text().isEmpty());
        EXPECT_FALSE(detail->collectButton()->isSelected());
        EXPECT_TRUE(detail->webView()->url().isEmpty());
    }
}

TEST_F(CourseDetailTest, FavouringAndUnfavouringChangeTheServerAndTheButton)
{
    KTSchoolDetailController* detail = openDetail();
    ASSERT_FALSE(detail->collectButton()->isSelected());

    // The button selects only after the server's reply, hence the wait.
    kit::Touch::tap(detail->collectButton());
    ASSERT_TRUE(waitUntil([&] { return detail->collectButton()->isSelected(); }, 15));
    EXPECT_TRUE(serverKeeps());
    EXPECT_EQ(hudTexts(), QStringList{"收藏成功"});
    EXPECT_EQ(standin_.api().requests(FavoritePath).first().query,
              (QMap<QString, QString>{{"accesstoken", token_}, {"nid", Nid}}));
    // Lets the success message expire so the next check sees only the new one.
    kit::Clock::advance(1.5);

    // "订阅" always asks to add, also for a favourite: the button stays selected.
    kit::Touch::tap(detail->subscribeButton());
    ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 15));
    EXPECT_EQ(hudTexts(), QStringList{"收藏成功"});
    // Two add requests in total and no remove request.
    EXPECT_EQ(standin_.api().requestCount(FavoritePath), 2);
    EXPECT_EQ(standin_.api().requestCount(UnfavoritePath), 0);
    EXPECT_TRUE(detail->collectButton()->isSelected());
    EXPECT_FALSE(detail->subscribeButton()->isSelected());
    kit::Clock::advance(1.5);

    // A tap on a selected button sends the remove request instead.
    kit::Touch::tap(detail->collectButton());
    ASSERT_TRUE(waitUntil([&] { return !detail->collectButton()->isSelected(); }, 15));
    EXPECT_FALSE(serverKeeps());
    EXPECT_EQ(hudTexts(), QStringList{"取消收藏成功"});
    EXPECT_EQ(standin_.api().requestCount(UnfavoritePath), 1);
}

TEST_F(CourseDetailTest, RefusedOrFailedFavouriteChangesNeitherServerNorButton)
{
    struct Case {
        const char* name;
        bool favourite; // the course's state before the tap
        standin::ScriptedReply script;
        const char* message;
    } cases[] = {
        {"add refused", false, reply(300, "no"), "收藏失败"},
        {"add failed", false, standin::ScriptedReply::raw(500, "text/plain", "x"), "收藏失败"},
        {"remove refused", true, reply(300, "no"), "取消收藏失败"},
        {"remove failed", true, standin::ScriptedReply::raw(500, "text/plain", "x"), "取消收藏失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.api().clearLog();
        standin_.courses().setFavorite(Viewer, Nid, c.favourite);
        KTSchoolDetailController* detail = openDetail();
        ASSERT_EQ(detail->collectButton()->isSelected(), c.favourite);
        // Scripts only the path this tap will use: remove when the course starts as a favourite,
        // add otherwise.
        standin_.api().script(c.favourite ? UnfavoritePath : FavoritePath, c.script);
        kit::Touch::tap(detail->collectButton());
        ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 15));
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        // After a refusal or a server error, the button and the server both keep the state they
        // had before the tap.
        EXPECT_EQ(detail->collectButton()->isSelected(), c.favourite);
        EXPECT_EQ(serverKeeps(), c.favourite);
    }
    // A guest's token is refused by the server: the same message, nothing kept.
    standin_.api().clearLog();
    standin_.courses().setFavorite(Viewer, Nid, false);
    // Replaces the saved account with a new guest account, so the next requests carry the guest's
    // token.
    KTAccountTool::saveAccount(KTAccount::accountWithDict(standin_.data().newGuestAccount()));
    KTSchoolDetailController* detail = openDetail();
    kit::Touch::tap(detail->collectButton());
    ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 15));
    EXPECT_EQ(hudTexts(), QStringList{"收藏失败"});
    EXPECT_FALSE(detail->collectButton()->isSelected());
}

TEST_F(CourseDetailTest, TapBeforeTheDetailAndQuickTapsEachSendARequest)
{
    // The detail reply is held, so both taps happen before the screen knows the course's state.
    standin_.api().script(DetailPath, standin::ScriptedReply::held());
    auto* detail = new KTSchoolDetailController;
    detail->setNid(Nid);
    show(detail);
    kit::Touch::tap(detail->collectButton());
    kit::Touch::tap(detail->collectButton());
    // Each tap sends its own add request, and neither sends a remove request.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(FavoritePath) == 2; }, 15));
    EXPECT_EQ(standin_.api().requestCount(UnfavoritePath), 0);
    EXPECT_TRUE(detail->titleLabel()->text().isEmpty());
    // Releasing reports one held reply, after which the title fills in.
    EXPECT_EQ(standin_.api().release(DetailPath), 1);
    ASSERT_TRUE(waitUntil([&] { return !detail->titleLabel()->text().isEmpty(); }, 15));
    EXPECT_TRUE(serverKeeps());
}

TEST_F(CourseDetailTest, BackLeavesAndALateReplyStillShowsItsMessage)
{
    // The host is shown first so the detail can be presented modally and dismissed by its back
    // button.
    auto* host = show(new kit::ViewController);
    auto* detail = new KTSchoolDetailController;
    detail->setNid(Nid);
    host->presentViewController(detail, true);
    kit::Clock::advance(1.0);
    ASSERT_EQ(host->presentedViewController(), detail);
    ASSERT_TRUE(waitUntil([&] { return !detail->titleLabel()->text().isEmpty(); }, 15));

    // Holds the favourite reply so that it arrives only after the screen is gone.
    standin_.api().script(FavoritePath, standin::ScriptedReply::held());
    // Becomes null once the detail object is deleted.
    QPointer<KTSchoolDetailController> guard(detail);
    kit::Touch::tap(detail->collectButton());
    kit::Touch::tap(detail->backButton());
    kit::Clock::advance(1.0);
    // Runs the pending deferred deletions so that the guard check sees the deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_TRUE(guard.isNull());
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(FavoritePath) == 1; }, 15));
    // No message appears while the reply is still held.
    EXPECT_TRUE(hudTexts().isEmpty());
    EXPECT_EQ(standin_.api().release(FavoritePath), 1);
    // After release, the message still appears although the screen is gone, and the server keeps
    // the favourite.
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("收藏成功"); }, 15));
    EXPECT_TRUE(serverKeeps());
}

} // namespace
