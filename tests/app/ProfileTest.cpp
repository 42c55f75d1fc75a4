#include "account/profile/KTInfoController.h"
#include "account/profile/KTModifiSignController.h"
#include "account/profile/KTProfileUpdate.h"
#include "account/profile/KTUploadPicture.h"
#include "common/widgets/BSPlaceholderTextView.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/media/library/ImagePickerController.h"
#include "platform/media/library/PhotoLibrary.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "standin/MenuApi.h"
#include "tests/app/MenuFixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

using testing_support::waitUntil;

namespace {

// Fixture for the profile tests; the camera setup in SetUp is undone in TearDown, so a test that
// turns the camera off or installs a file chooser leaves no trace for the next test.
class ProfileTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The machine's camera, if it has one, is not the one to test with.
        qputenv("VELTORA_CAMERA_TEST_PATTERN", "1");
        // Tests assume a camera unless they switch it off themselves, as the no-camera case does.
        kit::ImagePickerController::setCameraAvailable(true);
    }
    void TearDown() override
    {
        // Clears any file chooser a test installed, so later pickers do not reuse a temporary path
        // that has been deleted.
        kit::ImagePickerController::setFileChooser({});
        kit::ImagePickerController::setCameraAvailable(true);
        qunsetenv("VELTORA_CAMERA_TEST_PATTERN");
        MenuFixture::TearDown();
    }
    KTInfoController* openEditor()
    {
        // Opens the side menu and taps the header's edit entry; the editor is presented modally
        // from the slider inside a navigation controller.
        openMenu();
        kit::Touch::tap(header()->editingInfo());
        // Half a second on the kit clock lets the presentation finish before
        // presentedViewController is read.
        kit::Clock::advance(0.5);
        auto* nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        EXPECT_NE(nav, nullptr);
        // QList::value(0) gives nullptr on an empty stack, so a missing or wrong root controller
        // yields nullptr instead of an out-of-range access.
        return nav ? qobject_cast<KTInfoController*>(nav->viewControllers().value(0)) : nullptr;
    }
    KTShezhiTableViewCell* row(KTInfoController* info, int i)
    {
        // Rows are laid out as 0 avatar, 1 nickname, 2 gender, 3 job, 4 signature, all in section
        // 0; the cast gives nullptr if the cell is of another class or not loaded.
        return qobject_cast<KTShezhiTableViewCell*>(info->tableView()->cellForRow(kit::IndexPath::forRow(i, 0)));
    }
    kit::AlertController* tapRow(KTInfoController* info, int i)
    {
        kit::Touch::tap(row(info, i));
        kit::Clock::advance(0.5);
        // Returns the alert or sheet the tap raised, or nullptr if none is visible after the half
        // second.
        return kit::AlertController::visibleAlert();
    }
    // Chooses an action of the alert on screen and lets it go.
    void choose(const QString& action, double wait = 1.5)
    {
        // The ASSERT only leaves this helper; the calling test keeps running unless it checks for
        // a fatal failure itself.
        ASSERT_TRUE(testing_support::answerAlert(action, wait)) << action.toStdString();
    }
    // Waits for the n-th profile update and answers its parameters.
    QMap<QString, QString> update(int n)
    {
        const QString path = standin::MenuApi::kUpdateUserInfoPath;
        // Waits up to 10 s for at least n requests; with fewer, an empty map is returned so that
        // later field checks fail without indexing past the end.
        EXPECT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) >= n; }, 10));
        const auto requests = standin_.api().requests(path);
        // Requests are counted from 1, so update(1) is the first logged request.
        return requests.size() >= n ? requests[n - 1].query : QMap<QString, QString>();
    }
    QByteArray fetch(const QString& url)
    {
        QNetworkAccessManager net;
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(url)));
        // Spins until the reply finishes or 10 s pass; the reply is deleted right after its body
        // is read because this manager does not delete it.
        waitUntil([&] { return reply->isFinished(); }, 10);
        QByteArray out = reply->readAll();
        delete reply;
        return out;
    }
};

TEST_F(ProfileTest, EachChangeReachesTheServerAndTheRecordKeepsItsTokenAndExpiry)
{
    launch(loggedIn("13800000001"));
    // Snapshot of the record before any edit; token, expiry and emcid are later compared against
    // it.
    const KTAccount before = *KTAccountTool::account();
    KTInfoController* info = openEditor();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title(), "编辑个人资料");
    EXPECT_EQ(row(info, 1)->nickNameLabel()->text(), "财经小白");
    EXPECT_EQ(row(info, 2)->sizeLabel()->text(), "男");
    // The gender row hides its disclosure arrow, unlike the text rows.
    EXPECT_TRUE(row(info, 2)->moreImageView()->isViewHidden());
    EXPECT_EQ(row(info, 3)->nickNameLabel()->text(), "暂无公工作"); // a JSON null
    EXPECT_EQ(row(info, 4)->nickNameLabel()->text(), "每天学一点");
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    // The screenshot goes to a build-configured folder created just above; a failed save only
    // marks the test as failed.
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/profile.png", "PNG"));

    // Nickname: an empty one is refused on the device.
    kit::AlertController* alert = tapRow(info, 1);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "修改昵称");
    ASSERT_EQ(alert->textFields().size(), 1);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "请输入昵称");
    // Confirming with the field left empty must show the empty-nickname message and send nothing,
    // so the request count stays 0.
    choose("确定", 0.5);
    EXPECT_EQ(hudTexts(), QStringList{"昵称不能为空"});
    EXPECT_EQ(standin_.api().requestCount(standin::MenuApi::kUpdateUserInfoPath), 0);

    // One edit per entry: typed is put in the alert's field, action is the button chosen, and
    // field and value are the parameter the request must carry.
    struct Step {
        int row;
        QString typed;  // into the alert's field; empty for the gender sheet
        QString action;
        QString field, value;
    };
    // Gender is set to 2 and then back to 1, so both sheet actions are checked; the job edit goes
    // last.
    const QList<Step> steps{
        {1, "金融新手小王", "确定", "nickname", "金融新手小王"},
        {2, "", "女", "gender", "2"},
        {2, "", "男", "gender", "1"},
        {3, "分析师", "确定", "job", "分析师"},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.field.toStdString() + " " + step.value.toStdString());
        // A second on the clock between edits lets the previous HUD and sheet go away before the
        // next row is tapped.
        kit::Clock::advance(1.0);
        // The account is captured before the tap, because the request must be built from what is
        // stored at that moment and not from the editor's first load.
        const KTAccount stored = *KTAccountTool::account();
        alert = tapRow(info, step.row);
        ASSERT_NE(alert, nullptr);
        if (!step.typed.isEmpty())
            alert->textFields()[0]->setText(step.typed);
        choose(step.action);
        // The n-th logged request belongs to the n-th step, since each step waits for its own
        // request.
        const auto params = update(++n);
        // All five fields every time: the changed one and the stored others.
        EXPECT_EQ(params.value("accesstoken"), before.token);
        const QJsonObject storedJson = kit::Mapper::toJson(stored);
        for (const QString key : {"nickname", "gender", "job", "signature"}) {
            // A field the account holds no value for is left out.
            EXPECT_EQ(params.contains(key), key == step.field || storedJson.contains(key)) << key.toStdString();
            if (key != step.field) {
                // Unchanged fields must equal the stored record's text form, not what the editor
                // showed when it opened.
                EXPECT_EQ(params.value(key), kit::Json::text(kit::Mapper::toJson(stored).value(key)))
                    << key.toStdString();
            }
        }
        EXPECT_EQ(params.value(step.field), step.value);
        // The stored account must take on the sent value, which is compared as text, as with
        // gender "2".
        ASSERT_TRUE(waitUntil([&] { return kit::Json::text(kit::Mapper::toJson(*KTAccountTool::account()).value(step.field)) == step.value; }, 10));
        const KTAccount now = *KTAccountTool::account();
        // Storing the update must not replace the session fields: token, expiry and emcid stay as
        // they were at login.
        EXPECT_EQ(now.token, before.token);
        EXPECT_EQ(now.expires_time, before.expires_time);
        EXPECT_EQ(now.emcid, before.emcid);
    }
    EXPECT_EQ(row(info, 1)->nickNameLabel()->text(), "金融新手小王");
    EXPECT_EQ(row(info, 3)->nickNameLabel()->text(), "分析师");
    // Every reload hands the rows each other's cells: each shows only its own
    // content (no signature behind the avatar, no second avatar).
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        KTShezhiTableViewCell* c = row(info, i);
        ASSERT_NE(c, nullptr);
        // Row 0 alone shows the avatar, row 2 alone shows the gender label, rows 1, 3 and 4 show
        // the text label, and only row 2 hides the arrow.
        EXPECT_EQ(c->iconImageView()->isViewHidden(), i != 0);
        EXPECT_EQ(c->sizeLabel()->isViewHidden(), i != 2);
        EXPECT_EQ(c->nickNameLabel()->isViewHidden(), i == 0 || i == 2);
        EXPECT_EQ(c->moreImageView()->isViewHidden(), i == 2);
    }
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/profile_edited.png", "PNG"));

    // A refused update changes nothing and says so.
    standin_.api().script(standin::MenuApi::kUpdateUserInfoPath,
                          standin::ScriptedReply::raw(200, "application/json", R"({"code":300})"));
    // (The sheet is let go for half a second only: an answer coming later in
    // a longer step would show its message and take it away again.)
    ASSERT_NE(tapRow(info, 2), nullptr);
    choose("女", 0.5);
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("修改失败"); }, 10));
    // Gender stays "1", the value from the last successful step, because the refused "2" is never
    // stored.
    EXPECT_EQ(KTAccountTool::account()->gender, "1");

    // The side menu shows the new nickname.
    info->back();
    kit::Clock::advance(1.0);
    if (slider_->isLeftOpen())
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    openMenu();
    EXPECT_EQ(header()->nickLabel()->text(), "金融新手小王");
}

TEST_F(ProfileTest, AnEditOutlivesItsEditorAndALaterEditNeverRevertsIt)
{
    launch(loggedIn("13800000001"));
    const QString path = standin::MenuApi::kUpdateUserInfoPath;
    // A QPointer, so that the controller's deletion after back can be observed as a null pointer.
    QPointer<KTInfoController> info = openEditor();
    ASSERT_NE(info, nullptr);

    // The nickname's answer is held until the editor has closed.
    standin_.api().script(path, standin::ScriptedReply::held());
    kit::AlertController* alert = tapRow(info, 1);
    ASSERT_NE(alert, nullptr);
    alert->textFields()[0]->setText("新昵称");
    choose("确定");
    // Exactly one request: the nickname edit is now in flight and its reply is held.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == 1; }, 10));
    // A second edit while the first is unanswered waits for it.
    ASSERT_NE(tapRow(info, 2), nullptr);
    // This gender edit is queued behind the held one; its request count assertion below stays at
    // 1.
    choose("女");
    info->back();
    kit::Clock::advance(1.0);
    // Flushes deferred deletes, so the closed editor is really destroyed before the held reply is
    // let go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(info.isNull());
    kit::Clock::advance(1.0);
    // The queued edit is still not sent and the nickname is not yet stored: nothing goes out or is
    // written before the first answer.
    EXPECT_EQ(standin_.api().requestCount(path), 1);
    EXPECT_EQ(KTAccountTool::account()->nickname, "财经小白");

    // release answers every held request on the path and returns how many there were; the queued
    // gender edit follows once the first reply is in.
    EXPECT_EQ(standin_.api().release(path), 1);
    ASSERT_TRUE(waitUntil([&] { return KTAccountTool::account()->gender == "2"; }, 10));
    EXPECT_EQ(KTAccountTool::account()->nickname, "新昵称");
    // The gender edit was built from the stored nickname, not the one before.
    EXPECT_EQ(update(2).value("nickname"), "新昵称");
    EXPECT_EQ(update(2).value("gender"), "2");

    // The next editor's edit keeps both.
    if (slider_->isLeftOpen())
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    info = openEditor();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(row(info, 1)->nickNameLabel()->text(), "新昵称");
    alert = tapRow(info, 3);
    ASSERT_NE(alert, nullptr);
    alert->textFields()[0]->setText("交易员");
    choose("确定");
    ASSERT_TRUE(waitUntil([&] { return KTAccountTool::account()->job == "交易员"; }, 10));
    EXPECT_EQ(update(3).value("nickname"), "新昵称");
    EXPECT_EQ(update(3).value("gender"), "2");
    const auto server = standin_.data().accountForToken(KTAccountTool::account()->token);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->value("nickname"), QJsonValue("新昵称"));
    EXPECT_EQ(server->value("gender"), QJsonValue("2"));
}

// An edit waiting its turn belongs to the account that made it: when that
// account has gone by then, it is dropped, never sent with the token of the
// account stored now.
TEST_F(ProfileTest, AQueuedEditIsNeverSentForAnotherAccount)
{
    const QString path = standin::MenuApi::kUpdateUserInfoPath;
    // Two ways for the account to change while an edit waits: logout, or another account saved in
    // its place.
    const QList<QPair<const char*, std::optional<QString>>> cases{
        {"logged out", std::nullopt},
        {"another account stored", QStringLiteral("13800000002")},
    };
    for (const auto& [name, next] : cases) {
        SCOPED_TRACE(name);
        // Each case launches its own app with a fresh login, because the previous case changed the
        // stored account.
        const KTAccount maker = loggedIn("13800000001");
        launch(maker);
        standin_.api().script(path, standin::ScriptedReply::held());
        std::optional<bool> first;
        std::optional<bool> second;
        // Both edits are sent directly; the first is held at the server and the second waits
        // behind it, each with a callback that records its result.
        KTProfileUpdate::send([](KTModifiModel& m) { m.nickname = "新昵称"; }, [&](bool ok) { first = ok; });
        KTProfileUpdate::send([](KTModifiModel& m) { m.signature = "别人的签名"; }, [&](bool ok) { second = ok; });
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == 1; }, 10));

        std::optional<KTAccount> other;
        if (next) {
            other = loggedIn(*next);
            // The other account is stored while the first request is still unanswered, so the
            // queued signature edit sees a different account when its turn comes.
            KTAccountTool::saveAccount(*other);
        } else {
            KTAccountTool::removeAccount();
        }
        EXPECT_EQ(standin_.api().release(path), 1);
        ASSERT_TRUE(waitUntil([&] { return first.has_value() && second.has_value(); }, 10));
        // The queued edit reports failure; the first edit's result is only waited for, not
        // checked.
        EXPECT_FALSE(*second);
        kit::Clock::advance(1.0);
        // Still one request after a second: the queued edit was dropped, not sent late.
        EXPECT_EQ(standin_.api().requestCount(path), 1);
        for (const auto& r : standin_.api().requests(path))
            EXPECT_EQ(r.param("accesstoken"), maker.token);
        if (other) {
            EXPECT_NE(standin_.data().accountForToken(other->token)->value("signature"), QJsonValue("别人的签名"));
            EXPECT_NE(KTAccountTool::account()->signature, "别人的签名");
        }
        // A dropped edit shows no failure HUD.
        EXPECT_FALSE(hudTexts().contains("修改失败"));

        kit::Clock::advance(2.0);
        // Tears the app down and clears scripts and the request log, so the next case counts
        // requests from zero with an unscripted server.
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        standin_.api().clearScripts();
        standin_.api().clearLog();
    }
}

TEST_F(ProfileTest, NicknameCapLeavesAnOpenChineseCompositionAlone)
{
    struct Case {
        QString text;
        bool composing;
        QString language;
        QString expected;
    };
    // The cap is 8 characters: 9 Chinese characters lose the last one when not composing, an open
    // zh-Hans composition is left whole, an en-US text is cut even while composing, and 8 or fewer
    // pass unchanged.
    const QList<Case> cases{
        {"一二三四五六七八九", false, "zh-Hans", "一二三四五六七八"},
        {"一二三四五六七八九", true, "zh-Hans", "一二三四五六七八九"},
        {"abcdefghijkl", true, "en-US", "abcdefgh"},
        {"abcdefgh", false, "en-US", "abcdefgh"},
        {"abc", false, "en-US", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KTInfoController::cappedNickName(c.text, c.composing, c.language), c.expected) << c.text.toStdString();
}

TEST_F(ProfileTest, AvatarsFromTheCameraAndFromAFileAreUploadedAndServedBack)
{
    launch(loggedIn("13800000001"));
    const QString path = standin::MenuApi::kAvatarPath;
    QTemporaryDir dir;
    // A 120 by 80 picture, so the crop square from a file has the shorter side, 80.
    QImage file(120, 80, QImage::Format_RGB32);
    file.fill(QColor(200, 40, 40));
    const QString filePath = dir.filePath("photo.jpg");
    ASSERT_TRUE(file.save(filePath, "JPEG"));
    // The file chooser is replaced so that picking from the album returns this file without a
    // dialog.
    kit::ImagePickerController::setFileChooser([filePath](QWidget*) { return filePath; });

    KTInfoController* info = openEditor();
    ASSERT_NE(info, nullptr);
    struct Source {
        QString action;
        QSize cropped; // the square the crop step hands back
    };
    // The camera's crop square is 480 and the file's is 80; the upload must be a JPEG of exactly
    // that size.
    const QList<Source> sources{{"相机", QSize(480, 480)}, {"从相册中选择", QSize(80, 80)}};
    int n = 0;
    QString previous;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.action.toStdString());
        kit::Clock::advance(1.0);
        ASSERT_NE(tapRow(info, 0), nullptr);
        choose(source.action);
        // The picker is the editor's own and must be what it presents.
        kit::ImagePickerController* picker = info->picker();
        ASSERT_EQ(info->presentedViewController(), picker);
        if (source.action == "相机") {
            // The test pattern delivers frames on real time.
            ASSERT_TRUE(waitUntil([&] { return !picker->currentFrame().isNull(); }, 10));
            kit::Touch::tap(picker->takeButton());
        }
        ASSERT_TRUE(waitUntil([&] { return picker->isCropping(); }, 10));
        EXPECT_EQ(picker->cropRect().size(), source.cropped);
        kit::Touch::tap(picker->useButton());
        // n counts uploads so far, so each source adds exactly one request.
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == n + 1; }, 10));
        ++n;
        const auto request = standin_.api().requests(path).last();
        EXPECT_EQ(request.method, "POST");
        // The form holds exactly these two keys, in this order.
        EXPECT_EQ(request.form.keys(), QStringList({"accesstoken", "image"}));
        EXPECT_EQ(request.form.value("accesstoken"), KTAccountTool::account()->token);
        // The picture's bytes as "<hex hex ...>": a JPEG of the cropped square.
        const QString text = request.form.value("image");
        ASSERT_TRUE(text.startsWith("<ffd8ff")) << text.left(40).toStdString();
        // The text is the bytes as spaced hex in angle brackets; for "<ffd8ffe0 0010>", mid drops
        // the brackets, remove drops the spaces, and fromHex turns "ffd8ffe00010" back into six
        // bytes.
        const QByteArray jpeg = QByteArray::fromHex(text.mid(1, text.size() - 2).remove(' ').toLatin1());
        EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), source.cropped);
        // The new URL must differ from the last one, so the second upload is not taken for the
        // first.
        ASSERT_TRUE(waitUntil([&] { return KTAccountTool::account()->headimage.contains("/uploads/") && KTAccountTool::account()->headimage != previous; }, 10));
        const QString url = KTAccountTool::account()->headimage;
        previous = url;
        // The served file must be byte for byte the uploaded JPEG.
        EXPECT_EQ(fetch(url), jpeg);
        EXPECT_TRUE(hudTexts().contains("修改头像成功"));
        kit::Clock::advance(1.0);
        // After a second the picker has been dismissed and the avatar row shows the new URL.
        EXPECT_EQ(info->presentedViewController(), nullptr);
        EXPECT_EQ(row(info, 0)->iconUrl(), url);
    }

    // A refused upload keeps the old avatar.
    const QString old = KTAccountTool::account()->headimage;
    // From here on the upload is refused with code 300; the failure HUD shows and the avatar URL
    // stays the same.
    standin_.api().script(path, standin::ScriptedReply::raw(200, "application/json", R"({"code":300})"));
    ASSERT_NE(tapRow(info, 0), nullptr);
    choose("从相册中选择");
    ASSERT_TRUE(waitUntil([&] { return info->picker()->isCropping(); }, 10));
    kit::Touch::tap(info->picker()->useButton());
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("修改头像失败"); }, 10));
    EXPECT_EQ(KTAccountTool::account()->headimage, old);
}

// A 6000-px photo goes up as what a phone sends: a JPEG of bounded side,
// which the service takes.
TEST_F(ProfileTest, ALargePhotoUploadsAsABoundedJpegThatTheServiceTakes)
{
    launch(loggedIn("13800000001"));
    QTemporaryDir dir;
    const QString filePath = dir.filePath("photo.jpg");
    {
        QImage photo(6000, 4500, QImage::Format_Grayscale8);
        // Writing varying values into every 97th column gives the encoder content instead of a
        // flat image.
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); x += 97)
                photo.scanLine(y)[x] = uchar((x ^ y) & 0xff);
        ASSERT_TRUE(photo.save(filePath, "JPEG", 90));
    }
    kit::ImagePickerController::setFileChooser([filePath](QWidget*) { return filePath; });
    KTInfoController* info = openEditor();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(tapRow(info, 0), nullptr);
    choose("从相册中选择");
    ASSERT_TRUE(waitUntil([&] { return info->picker()->isCropping(); }, 10));
    // Read scaled: its shorter side is the picker's bound, not 4500 px.
    EXPECT_EQ(info->picker()->pickedImage().size(), QSize(2731, kit::ImagePickerController::kMaxPickedSide));
    kit::Touch::tap(info->picker()->useButton());
    const QString path = standin::MenuApi::kAvatarPath;
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == 1; }, 10));
    const QString text = standin_.api().requests(path).last().form.value("image");
    const QByteArray jpeg = QByteArray::fromHex(text.mid(1, text.size() - 2).remove(' ').toLatin1());
    // The decoded bytes start with the JPEG start-of-image marker.
    ASSERT_TRUE(jpeg.startsWith("\xff\xd8\xff"));
    EXPECT_LE(jpeg.size(), standin::MenuApi::kMaxPictureBytes);
    const QImage sent = QImage::fromData(jpeg, "JPEG");
    // Whatever the picked size, the sent image is a square of KTUploadPicture::kMaxSide, within
    // the service's byte limit.
    EXPECT_EQ(sent.size(), QSize(KTUploadPicture::kMaxSide, KTUploadPicture::kMaxSide));
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("修改头像成功"); }, 10));
    EXPECT_TRUE(KTAccountTool::account()->headimage.contains("/uploads/"));
}

TEST_F(ProfileTest, AvatarReplyKeepsChangesSavedMeanwhileAndNoCameraIsSaid)
{
    launch(loggedIn("13800000001"));
    QTemporaryDir dir;
    QImage file(60, 60, QImage::Format_RGB32);
    file.fill(Qt::blue);
    const QString filePath = dir.filePath("photo.png");
    ASSERT_TRUE(file.save(filePath, "PNG"));
    kit::ImagePickerController::setFileChooser([filePath](QWidget*) { return filePath; });
    KTInfoController* info = openEditor();
    ASSERT_NE(info, nullptr);

    // The avatar's answer comes late; a nickname is saved before it.
    standin_.api().script(standin::MenuApi::kAvatarPath, standin::ScriptedReply::held());
    ASSERT_NE(tapRow(info, 0), nullptr);
    choose("从相册中选择");
    ASSERT_TRUE(waitUntil([&] { return info->picker()->isCropping(); }, 10));
    kit::Touch::tap(info->picker()->useButton());
    kit::Clock::advance(1.0);
    kit::AlertController* alert = tapRow(info, 1);
    ASSERT_NE(alert, nullptr);
    alert->textFields()[0]->setText("新昵称");
    choose("确定");
    ASSERT_TRUE(waitUntil([&] { return KTAccountTool::account()->nickname == "新昵称"; }, 10));
    // The nickname is stored before the avatar request is answered; release then delivers that
    // answer.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(standin::MenuApi::kAvatarPath) == 1; }, 10));
    EXPECT_EQ(standin_.api().release(standin::MenuApi::kAvatarPath), 1);
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("修改头像成功"); }, 10));
    EXPECT_TRUE(KTAccountTool::account()->headimage.contains("/uploads/"));
    // Storing the avatar answer must keep the nickname saved meanwhile, not write back a record
    // from before it.
    EXPECT_EQ(KTAccountTool::account()->nickname, "新昵称");

    // Without a camera "相机" says so.
    kit::ImagePickerController::setCameraAvailable(false);
    kit::Clock::advance(1.0);
    ASSERT_NE(tapRow(info, 0), nullptr);
    choose("相机");
    alert = kit::AlertController::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "对不起");
    EXPECT_EQ(alert->message(), "手机暂不支持");
}

TEST_F(ProfileTest, SignatureEditorSendsTheSignatureAndClosesOnceStored)
{
    launch(loggedIn("13800000001"));
    const KTAccount before = *KTAccountTool::account();
    const QString path = standin::MenuApi::kUpdateUserInfoPath;
    KTInfoController* info = openEditor();
    ASSERT_NE(info, nullptr);
    // Opens the signature editor from the fifth row, over the profile editor.
    auto openSignature = [&]() -> KTModifiSignController* {
        kit::Touch::tap(row(info, 4));
        kit::Clock::advance(0.5);
        auto* nav = qobject_cast<XHNavigationController*>(info->presentedViewController());
        return nav ? qobject_cast<KTModifiSignController*>(nav->viewControllers().value(0)) : nullptr;
    };
    QPointer<KTModifiSignController> sign = openSignature();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->title(), "个性签名");
    auto* textView = qobject_cast<BSPlaceholderTextView*>(sign->textView());
    ASSERT_NE(textView, nullptr);
    // It starts empty, whatever the account holds.
    EXPECT_EQ(textView->text(), "");
    EXPECT_EQ(textView->placeholderText(), "设置个性签名。。。");
    EXPECT_FALSE(textView->placeholderLabel()->isViewHidden());

    // The back button closes it without sending anything.
    ASSERT_TRUE(testing_support::retype(textView, "不发送"));
    sign->back();
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sign.isNull());
    EXPECT_EQ(info->presentedViewController(), nullptr);
    // Waits until no HTTP traffic is pending, so the zero count below cannot be beaten by a late
    // request.
    ASSERT_TRUE(testing_support::httpSettled());
    EXPECT_EQ(standin_.api().requestCount(path), 0);

    sign = openSignature();
    ASSERT_NE(sign, nullptr);
    textView = qobject_cast<BSPlaceholderTextView*>(sign->textView());
    using Case = TextFormCase;
    // Cases in order: empty text refused on the device and not sent, a code 300 reply, a dropped
    // connection, then a success; the same editor stays open through all of them.
    const QList<Case> cases{
        {"", std::nullopt, false, "个性签名不能为空"},
        {"长期持有", standin::ScriptedReply::raw(200, "application/json", R"({"code":300})"), true, "修改失败"},
        {"长期持有", standin::ScriptedReply::dropped(), true, "修改失败"},
        {"只做价值投资", std::nullopt, true, "设置成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " -> " + c.message.toStdString());
        ASSERT_FALSE(sign.isNull());
        submitTextForm(path, textView, sign->submitButton(), c);
        // An ASSERT inside submitTextForm only leaves that helper, so the test stops here on a
        // fatal failure.
        if (HasFatalFailure())
            return;
        if (c.sent) {
            // The whole profile, with the new signature.
            EXPECT_EQ(standin_.api().requests(path).last().query,
                      (QMap<QString, QString>{{"accesstoken", before.token},
                                              {"nickname", before.nickname},
                                              {"gender", before.gender},
                                              {"signature", c.text}}));
        }
        if (c.message != "设置成功") {
            // Nothing stored; the editor stays open with its text.
            kit::Clock::advance(2.5);
            EXPECT_EQ(KTAccountTool::account()->signature, before.signature);
            EXPECT_FALSE(sign.isNull());
            EXPECT_EQ(sign->text(), c.text);
        }
    }
    // Stored at once; the editor closes when the 2 s animation ends.
    EXPECT_EQ(KTAccountTool::account()->signature, "只做价值投资");
    EXPECT_EQ(KTAccountTool::account()->token, before.token);
    EXPECT_EQ(KTAccountTool::account()->expires_time, before.expires_time);
    // At 1.5 s the editor is still open; the 0.6 s step passes the 2 s mark, and the extra second
    // lets the dismissal finish before deferred deletes are flushed.
    kit::Clock::advance(1.5);
    EXPECT_FALSE(sign.isNull());
    kit::Clock::advance(0.6);
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sign.isNull());
    EXPECT_EQ(info->presentedViewController(), nullptr);
    // The profile editor's signature row shows the new signature once the editor is gone.
    EXPECT_EQ(row(info, 4)->nickNameLabel()->text(), "只做价值投资");
}

TEST_F(ProfileTest, ThePhotoLibraryListsThePicturesInTheWindowAndReturnsTheOneTapped)
{
    launch(loggedIn("13800000001"));
    QTemporaryDir pictures;
    const QList<QColor> colours{QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 60, 200)};
    for (int i = 0; i < colours.size(); ++i) {
        // Widths 160, 200 and 240 by 120, so the green picture, p1, is 200 by 120.
        QImage picture(160 + 40 * i, 120, QImage::Format_RGB32);
        picture.fill(colours[i]);
        ASSERT_TRUE(picture.save(pictures.filePath(QStringLiteral("p%1.png").arg(i)), "PNG"));
    }
    // A file that is not a picture; the library must still list only the three images.
    QFile(pictures.filePath("notes.txt")).open(QIODevice::WriteOnly);
    kit::PhotoLibrary::setFolder(pictures.path());
    const QString path = standin::MenuApi::kAvatarPath;

    KTInfoController* info = openEditor();
    ASSERT_NE(info, nullptr);
    // Cancel first: the picker closes and nothing is sent.
    ASSERT_NE(tapRow(info, 0), nullptr);
    choose("从相册中选择");
    kit::ImagePickerController* picker = info->picker();
    ASSERT_TRUE(waitUntil([&] { return picker->libraryView() && !picker->libraryView()->isViewHidden(); }, 10));
    // The library must be a view inside the window, not a separate dialog.
    EXPECT_FALSE(delegate_->window()->findChildren<QDialog*>().size() > 0);
    const QRectF shown = picker->libraryView()->convertRectToView(picker->libraryView()->bounds(), nullptr);
    // The library fills the window exactly, in window coordinates.
    EXPECT_EQ(shown, delegate_->window()->bounds());
    EXPECT_EQ(picker->libraryPictures().size(), 3);
    const auto tiles = picker->libraryView()->findChildren<kit::ImageView*>("libraryPhoto");
    ASSERT_EQ(tiles.size(), 3);
    for (kit::ImageView* tile : tiles)
        EXPECT_LE(tile->convertRectToView(tile->bounds(), nullptr).right(), shown.right() + 1e-6);
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/photo-library.png", "PNG"));
    // Cancelling closes the picker without an upload.
    kit::Touch::tap(picker->libraryView()->findChild<kit::Button*>("libraryCancel"));
    kit::Clock::advance(1.0);
    EXPECT_EQ(info->presentedViewController(), nullptr);
    EXPECT_EQ(standin_.api().requestCount(path), 0);

    // Then a tap on the green picture picks it, through the crop step.
    ASSERT_NE(tapRow(info, 0), nullptr);
    choose("从相册中选择");
    picker = info->picker();
    ASSERT_TRUE(waitUntil([&] { return picker->libraryView() && !picker->libraryView()->isViewHidden(); }, 10));
    kit::ImageView* green = nullptr;
    for (kit::ImageView* tile : picker->libraryView()->findChildren<kit::ImageView*>("libraryPhoto"))
        if (tile->property("path").toString().endsWith("p1.png"))
            green = tile;
    ASSERT_NE(green, nullptr);
    kit::Touch::tap(green);
    ASSERT_TRUE(waitUntil([&] { return picker->isCropping(); }, 10));
    // The picked image keeps its size and colour until the crop step; using it sends exactly one
    // upload.
    EXPECT_EQ(picker->pickedImage().size(), QSize(200, 120));
    EXPECT_EQ(picker->pickedImage().pixelColor(5, 5), colours[1]);
    kit::Touch::tap(picker->useButton());
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == 1; }, 10));
    // The folder is reset, so later tests do not read the deleted temporary folder.
    kit::PhotoLibrary::setFolder({});
}

} // namespace
