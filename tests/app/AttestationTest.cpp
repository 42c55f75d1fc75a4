#include "account/profile/KTAttestationNextViewController.h"
#include "account/profile/KTAttestationViewController.h"
#include "common/widgets/XHNavigationController.h"
#include "live/golive/KTAnchorController.h"
#include "live/golive/KTEndAnchorController.h"
#include "live/golive/KTWelcomeLiveController.h"
#include "live/room/KTRoomConnection.h"
#include "platform/core/data/Json.h"
#include "platform/media/engine/CameraPermission.h"
#include "platform/media/library/ImagePickerController.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "standin/MenuApi.h"
#include "tests/app/MenuFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

using testing_support::waitUntil;

namespace {

// A viewer's room screen that only listens.
class RoomListener : public QObject, public KTRoomConnectionDelegate {
public:
    // Every message the connection delivers is kept in order for has() to search.
    QList<KTRoomMessage> messages;
    void roomConnectionDidReceiveMessage(KTRoomConnection*, const KTRoomMessage& m) override { messages << m; }
    bool has(KTRoomReaction reaction) const
    {
        // True as soon as any received message carries the reaction, whatever else arrived.
        return std::any_of(messages.begin(), messages.end(), [&](const KTRoomMessage& m) { return m.reaction == reaction; });
    }
};

class AttestationTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        photo_.fill(QColor(30, 120, 200));
        photoPath_ = dir_.filePath("id.png");
        // Stops the test in SetUp if the file cannot be written, since the file chooser would then
        // return a path with nothing to read.
        ASSERT_TRUE(photo_.save(photoPath_, "PNG"));
        kit::ImagePickerController::setFileChooser([this](QWidget*) { return photoPath_; });
    }
    void TearDown() override
    {
        // Setting an empty chooser keeps later tests from receiving this test's file.
        kit::ImagePickerController::setFileChooser({});
        MenuFixture::TearDown();
    }
    // The go-live button, then the conditions page's "已阅读": the form.
    KTAttestationNextViewController* openForm()
    {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void. On failure it returns nullptr for the caller to ASSERT on.
        openMenu();
        kit::Touch::tap(header()->liveButton());
        EXPECT_TRUE(waitUntil([&] { return slider_->presentedViewController() != nullptr; }, 10));
        kit::Clock::advance(0.5);
        nav_ = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        if (!nav_)
            return nullptr;
        auto* conditions = qobject_cast<KTAttestationViewController*>(nav_->viewControllers().value(0));
        EXPECT_NE(conditions, nullptr);
        if (!conditions)
            return nullptr;
        // The conditions page must show its picture before "read" is tapped.
        EXPECT_EQ(conditions->pictureView()->image().name(), "renzheng1");
        kit::Touch::tap(conditions->readButton());
        kit::Clock::advance(0.5);
        // This is the top controller, not the root: tapping "read" pushes the form onto the same
        // navigation controller.
        return qobject_cast<KTAttestationNextViewController*>(nav_->topViewController());
    }
    void pickPhoto(KTAttestationNextViewController* form)
    {
        kit::Touch::tap(form->button());
        kit::Clock::advance(0.5);
        // The photo's source is chosen from an action sheet; the album choice leads to the stubbed
        // file chooser.
        ASSERT_TRUE(testing_support::answerAlert("从相册中选择", 1.5));
        // The picker then crops; its use button hands the image to the form.
        ASSERT_TRUE(waitUntil([&] { return form->picker()->isCropping(); }, 10));
        kit::Touch::tap(form->picker()->useButton());
        kit::Clock::advance(1.0);
    }
    QString liveCheck()
    {
        kit::Clock::advance(1.0);
        // Any screen still presented is dismissed first, so the go-live button is tapped from a
        // fresh menu.
        if (slider_->presentedViewController())
            slider_->dismissViewController(false);
        kit::Clock::advance(1.0);
        openMenu();
        kit::Touch::tap(header()->liveButton());
        // The wait ends on whichever comes first, a screen or a HUD. It is not asserted, because a
        // timeout shows up in the returned string.
        waitUntil([&] { return slider_->presentedViewController() || !hudTexts().isEmpty(); }, 10);
        if (auto* top = slider_->presentedViewController()) {
            // A navigation controller is reported as "nav:" plus its root's class, any other
            // screen by its own class name, and with no screen the HUD texts are joined by "|", as
            // with the under-review message.
            if (auto* nav = qobject_cast<XHNavigationController*>(top))
                return QString("nav:") + nav->viewControllers().value(0)->metaObject()->className();
            return top->metaObject()->className();
        }
        return hudTexts().join("|");
    }

    QTemporaryDir dir_;
    // A 90x60 RGB32 image; the fill gives it uniform content before it is saved.
    QImage photo_{QSize(90, 60), QImage::Format_RGB32};
    QString photoPath_;
    QPointer<XHNavigationController> nav_;
};

TEST_F(AttestationTest, IdNumberRule)
{
    // Accepted: 18 or 15 characters, all ASCII digits except that the last may be X or x. Refused:
    // 16 or 19 characters, a last Y, a leading letter, a surrounding space, empty text, and digits
    // outside ASCII.
    const QList<QPair<QString, bool>> cases{
        {"110101199003071234", true},  {"110101900307123", true},   {"11010119900307123X", true},
        {"11010190030712x", true},     {"1101011990030712", false}, {"1101011990030712345", false},
        {"11010119900307123Y", false}, {"x10101199003071234", false}, {" 110101199003071234", false},
        {"110101199003071234 ", false}, {"", false},                {"١١٠١٠١١٩٩٠٠٣٠٧١٢٣٤", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(KTAttestationNextViewController::isIdNumber(text), ok) << text.toStdString();
}

TEST_F(AttestationTest, FormChecksThenUploadsAndTheGoLiveCheckFollowsTheReview)
{
    launch(loggedIn("13800000001"));
    KTAttestationNextViewController* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameTextField()->placeholder(), "请填写身份证上的姓名");
    EXPECT_EQ(form->idTextField()->placeholder(), "请填写正确的身份证号");

    struct Check {
        QString name, id;
        QString message;
    };
    // The checks go in this order, and each submission stops at its first failure: the name, then
    // the id's form, then the photo, each with one HUD of its own.
    const QList<Check> checks{{"", "123", "请输入姓名"},
                              {"张三", "123", "请输入正确的身份证号码"},
                              {"张三", "110101199003071234", "请上传身份证"}};
    for (const Check& c : checks) {
        form->nameTextField()->setText(c.name);
        form->idTextField()->setText(c.id);
        kit::Touch::tap(form->submitButton());
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        // 1.5 seconds lets each HUD go before the next tap.
        kit::Clock::advance(1.5);
    }
    // None of the refused submissions reached the service.
    EXPECT_EQ(standin_.api().requestCount(standin::MenuApi::kAttestationPath), 0);

    pickPhoto(form);
    // The picked photo is kept as the form's data and shown on the button.
    ASSERT_FALSE(form->data().isEmpty());
    EXPECT_FALSE(form->button()->backgroundImage().isNull());
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/attestation.png", "PNG"));

    kit::Touch::tap(form->submitButton());
    EXPECT_EQ(hudTexts(), QStringList{"正在上传。。。"});
    // The waiting HUD comes first, then the success one, and only after that is the request
    // inspected.
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("上传成功，正在审核中。。。"); }, 10));
    kit::Clock::advance(0.4); // the waiting message fades out
    const auto request = standin_.api().requests(standin::MenuApi::kAttestationPath).last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.form.value("accesstoken"), KTAccountTool::account()->token);
    EXPECT_EQ(request.form.value("name"), "张三");
    EXPECT_EQ(request.form.value("identitycord"), "110101199003071234");
    // The image field carries the photo as text starting "<ffd8ff"; if it does not, its first 20
    // characters are printed.
    EXPECT_TRUE(request.form.value("imgurl").startsWith("<ffd8ff")) << request.form.value("imgurl").left(20).toStdString();
    EXPECT_FALSE(hudTexts().contains("正在上传。。。"));
    // Under review (status 3): the form stays open.
    kit::Clock::advance(1.0);
    // One second later the form is still on top, so no pop is pending.
    EXPECT_EQ(nav_->topViewController(), form);

    // Nothing of the papers lies on disk.
    QDirIterator files(testing_support::applicationRoot(), QDir::Files, QDirIterator::Subdirectories);
    // Every file under the application's root is read, and none may hold the ID number: the papers
    // leave only in the request.
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("110101199003071234")) << f.fileName().toStdString();
    }

    EXPECT_EQ(liveCheck(), "信息正在审核，请耐心等待...");
    EXPECT_TRUE(KTAccountTool::account()->roomid.isEmpty());
    // Exactly one pending application is approved: the one just sent.
    EXPECT_EQ(standin_.data().approveHostApplications(), 1);
    // The go-live check that finds the host approved gives the record its
    // room before the pre-live screen opens, as a login would.
    const QString token = KTAccountTool::token();
    // After approval the check opens the pre-live screen. The record keeps the token read just
    // before, so it was updated in place and not replaced by a new login.
    EXPECT_EQ(liveCheck(), "KTWelcomeLiveController");
    const auto host = KTAccountTool::account();
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(host->token, token);
    EXPECT_EQ(host->usertype, "2");
    EXPECT_FALSE(host->roomid.isEmpty());
    EXPECT_EQ(host->roomid, kit::Json::text(standin_.data().accountForToken(token)->value("roomid")));
    EXPECT_FALSE(host->roomcode.isEmpty());
}

// The go-live check that finds the account approved, answered with the
// host's fields and without them (as a service that sends only what its
// answers document): without them, a record that has no room yet sends the
// host to log in again instead of into a broadcast without a room; a new
// login brings the room.
TEST_F(AttestationTest, TheGoLiveCheckAfterApprovalWithAndWithoutTheHostsFields)
{
    struct Case {
        const char* name;
        bool fieldsInAnswer;
        bool logsInAgain;
        QString shown; // the screen opened, or the message
        bool hasRoom;  // the record has the room afterwards
    };
    // Each case sets only the saved record and the answer's form; the approval is made once,
    // before the loop.
    const QList<Case> cases{
        {"fields left out", false, false, "主播认证已通过，请重新登录后开始直播", false},
        {"fields carried", true, false, "KTWelcomeLiveController", true},
        {"fields left out, after a new login", false, true, "KTWelcomeLiveController", true},
    };
    launch(loggedIn("13800000001"));
    const KTAccount before = *KTAccountTool::account();
    ASSERT_TRUE(before.roomid.isEmpty());
    ASSERT_TRUE(standin_.data().applyForHost(before.token));
    ASSERT_EQ(standin_.data().approveHostApplications(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved record is reset to the roomless one from before, or replaced by a fresh login,
        // which brings the approved room.
        KTAccountTool::saveAccount(c.logsInAgain ? loggedIn("13800000001") : before);
        standin_.data().setHostFieldsInAnswers(c.fieldsInAnswer);
        EXPECT_EQ(liveCheck(), c.shown);
        ASSERT_TRUE(KTAccountTool::account().has_value());
        EXPECT_EQ(!KTAccountTool::account()->roomid.isEmpty(), c.hasRoom);
    }
}

// With the review passed at once, the approval's answer makes the account a
// host with its room, and the very first broadcast holds its room: the
// audience count, the host's chat, the viewers' hearts, the summary's
// figures, and the viewers told of the end.
TEST_F(AttestationTest, ApprovedHostBroadcastsAtOnce)
{
    // The review passes during the upload, so the upload's answer already makes the account a
    // host.
    standin_.data().setApprovesHostsAtOnce(true);
    // No camera: the room side is what this is about.
    struct CameraAfter {
        // The destructor restores the camera permission even when an ASSERT ends the test early.
        ~CameraAfter() { kit::CameraPermission::reset(); }
    } cameraAfter;
    kit::CameraPermission::setStatus(kit::CameraPermission::Status::Denied);
    launch(loggedIn("13800000001"));
    const QDateTime expiry = KTAccountTool::account()->expires_time;
    KTAttestationNextViewController* form = openForm();
    ASSERT_NE(form, nullptr);
    form->nameTextField()->setText("张三");
    form->idTextField()->setText("110101199003071234");
    pickPhoto(form);
    kit::Touch::tap(form->submitButton());
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("上传成功，正在审核中。。。"); }, 10));
    const auto record = KTAccountTool::account();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->usertype, "2");
    const QString roomid = record->roomid;
    ASSERT_FALSE(roomid.isEmpty());
    // Approval leaves the record's expiry as it was.
    EXPECT_EQ(record->expires_time, expiry);
    // The menu, opened afresh, shows the new room's number.
    kit::Clock::advance(1.0);
    // When the menu is still open after the flow, SLIDERNOTI is posted before openMenu runs again.
    if (slider_->isLeftOpen())
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    openMenu();
    // The header's anchor number shows the new record's room code.
    EXPECT_EQ(header()->anchorNum()->text(), record->roomcode);

    // On air from the menu.
    EXPECT_EQ(liveCheck(), "KTWelcomeLiveController");
    auto* prelive = qobject_cast<KTWelcomeLiveController*>(slider_->presentedViewController());
    ASSERT_NE(prelive, nullptr);
    const QUrl roomServer(QString("ws://127.0.0.1:%1").arg(standin_.roomPort()));
    prelive->setRoomServerUrl(roomServer);
    ASSERT_TRUE(testing_support::endTransitions(prelive));
    testing_support::type(prelive->liveTitleTextField(), "第一次直播");
    kit::Touch::tap(prelive->startLiveBtn());
    ASSERT_TRUE(waitUntil([&] { return prelive->presentedViewController() != nullptr; }, 10));
    auto* anchor = qobject_cast<KTAnchorController*>(prelive->presentedViewController());
    ASSERT_NE(anchor, nullptr);
    ASSERT_TRUE(testing_support::endTransitions(anchor));
    ASSERT_TRUE(waitUntil([&] { return anchor->socket()->isAdmitted(); }, 10));
    EXPECT_EQ(anchor->socket()->roomid(), roomid);

    // A viewer comes in: the host's header counts it.
    const QString viewerToken = loggedIn("13800000002").token;
    RoomListener viewerScreen;
    // viewerScreen is the parent, so the connection is destroyed with it when the test ends.
    auto* viewer = new KTRoomConnection(KTRoomRole::Viewer, viewerToken, roomid, roomServer, &viewerScreen);
    viewer->setDelegate(&viewerScreen);
    viewer->connectToRoom();
    ASSERT_TRUE(waitUntil([&] { return viewer->isAdmitted(); }, 10));
    // renshuLabel shows the host's audience count, "1" once the viewer is admitted.
    ASSERT_TRUE(waitUntil([&] { return anchor->renshuLabel()->text() == "1"; }, 10));
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/approved_host_room.png", "PNG"));

    // The host's line reaches the room; the viewer's heart reaches the host.
    kit::Touch::tap(anchor->msgBtn());
    ASSERT_NE(anchor->textField(), nullptr);
    testing_support::type(anchor->textField(), "欢迎来到直播间");
    kit::Clock::advance(0.5); // the bar rides up on the keyboard
    kit::Touch::tap(anchor->sendButton());
    ASSERT_TRUE(waitUntil([&] { return viewerScreen.has(KTRoomReaction::ChatLine); }, 10));
    // Sending clears the host's text field.
    EXPECT_TRUE(anchor->textField()->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !anchor->chatDataArray().isEmpty(); }, 10));
    EXPECT_EQ(anchor->chatDataArray().last()->content, "欢迎来到直播间");
    // The heart is sent from the viewer's connection, not through any screen.
    ASSERT_TRUE(viewer->sendHeart());
    ASSERT_TRUE(waitUntil([&] { return anchor->heartsView() != nullptr; }, 10));
    kit::TextField::endEditing(anchor->view());
    kit::Clock::advance(0.5); // the keyboard goes down

    // The end: the summary has the room's figures and the viewer is told.
    kit::Touch::tap(anchor->cancelBtn());
    kit::AlertController* sure = testing_support::waitForAlert(
        [](kit::AlertController* a) { return a->alertTitle() == "确定结束直播"; }, 30);
    ASSERT_NE(sure, nullptr);
    // Confirming the alert is what ends the broadcast and leads to the summary.
    sure->tapAction("确定");
    ASSERT_TRUE(testing_support::waitStepping(
        [&] { return qobject_cast<KTEndAnchorController*>(anchor->presentedViewController()) != nullptr; }, 30));
    auto* summary = qobject_cast<KTEndAnchorController*>(anchor->presentedViewController());
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(testing_support::endTransitions(summary));
    // One viewer came and nothing was given, so the summary reads 1 and 0.
    EXPECT_EQ(summary->peoplesLabel()->text(), "1");
    EXPECT_EQ(summary->coinsLabel()->text(), "0");
    // The viewer's connection is told of the end.
    ASSERT_TRUE(waitUntil([&] { return viewerScreen.has(KTRoomReaction::BroadcastEnded); }, 10));
}

TEST_F(AttestationTest, RepliesDecideWhetherTheFlowCloses)
{
    struct Case {
        const char* name;
        QByteArray body; // empty: the connection is refused
        QString message;
        bool closes;
    };
    // A code of 200 with no status still closes the flow; a refusal and a failed connection both
    // keep the form open.
    const QList<Case> cases{
        {"accepted without a status", R"({"code":200})", "上传成功，正在审核中。。。", true},
        {"refused", R"({"code":300})", "上传失败", false},
        {"no network", "", "上传失败", false},
    };
    launch(loggedIn("13800000001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTAttestationNextViewController* form = openForm();
        ASSERT_NE(form, nullptr);
        form->nameTextField()->setText("李四");
        form->idTextField()->setText("11010190030712x");
        pickPhoto(form);
        // An empty body in the table means the connection itself is refused, so no reply arrives
        // at all.
        if (c.body.isEmpty())
            standin_.api().refuseConnections();
        else
            standin_.api().script(standin::MenuApi::kAttestationPath,
                                  standin::ScriptedReply::raw(200, "application/json", c.body));
        kit::Touch::tap(form->submitButton());
        ASSERT_TRUE(waitUntil([&] { return hudTexts().contains(c.message); }, 10));
        kit::Clock::advance(0.4); // the waiting message fades out
        EXPECT_FALSE(hudTexts().contains("正在上传。。。"));
        kit::Clock::advance(0.5);
        EXPECT_EQ(slider_->presentedViewController() == nullptr, c.closes);
        if (!c.closes) {
            // After a failure the typed id is still there, so it can be sent again.
            EXPECT_EQ(form->idTextField()->text(), "11010190030712x");
        }
        // Connections are accepted again before the next case, which reopens the form from the
        // menu.
        standin_.api().acceptConnections();
        kit::Clock::advance(1.0);
        if (slider_->presentedViewController())
            slider_->dismissViewController(false);
        kit::Clock::advance(1.0);
    }
}

} // namespace
