/*
 * Shows the editable profile as a five-row table filled from the stored account, and opens an
 * editor for the tapped row: the photo sheet, a nickname alert, a gender sheet, a job alert or the
 * signature screen. Nickname, gender and job go through sendEdit, which reloads the table on
 * success; the avatar is posted here with its own request. The table reloads on each
 * viewWillAppear, so values saved by the signature screen show on return. Page views are reported
 * between appear and disappear.
 */
#include "account/profile/KTInfoController.h"
#include "account/profile/KTUploadPicture.h"

#include "account/forms/KTAccountForm.h"
#include "account/profile/KTModifiSignController.h"
#include "account/profile/KTProfileUpdate.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QJsonObject>

namespace {

// Notes on its field whether the input method holds marked (not yet
// committed) text.
class CompositionWatcher : public QObject {
public:
    // Parented to the field, so the watcher lives as long as the field; field_ is the object that
    // receives the property.
    explicit CompositionWatcher(QObject* field) : QObject(field), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            auto* e = static_cast<QInputMethodEvent*>(event);
            // composing is true while the preedit string is non-empty, and false once the text is
            // committed or cleared; the nickname cap reads it.
            field_->setProperty("composing", !e->preeditString().isEmpty());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* field_;
};

// The current input language as a language tag ("zh-Hans" for Simplified Chinese).
QString inputLanguage()
{
    const QLocale locale = QGuiApplication::inputMethod()->locale();
    // Any Chinese locale whose script is not Traditional Chinese counts as Simplified, including
    // one with no explicit script; other locales give their BCP 47 name.
    if (locale.language() == QLocale::Chinese && locale.script() != QLocale::TraditionalChineseScript)
        return QStringLiteral("zh-Hans");
    return locale.bcp47Name();
}

} // namespace

KTInfoController::KTInfoController(QObject* parent) : kit::ViewController(parent)
{
    // This order fixes the row numbers that cellForRow and didSelectRow switch on.
    listArray_ = {QStringLiteral("头像"), QStringLiteral("昵称"), QStringLiteral("性别"), QStringLiteral("职业"),
                  QStringLiteral("个性签名")};
}

void KTInfoController::viewDidLoad()
{
    setTitle(QStringLiteral("编辑个人资料"));
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    // Called for its side effect: it builds the table on first use.
    tableView();
}

void KTInfoController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
    // Re-reads the stored account each time the editor appears.
    reload();
}

void KTInfoController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTInfoController::back() { dismissViewController(true); }

kit::TableView* KTInfoController::tableView()
{
    // Built once and held by a QPointer, so reload does nothing before the table exists, and a
    // destroyed table is made anew on the next call.
    if (!tableView_) {
        auto* table = KTAccountForm::screenTable(this, this, this);
        table->setBackgroundColor(Qt::white);
        table->setContentInset(QMarginsF(0, 5, 0, 0));
        // Every row uses the "cell" identifier, so dequeued cells are always
        // KTShezhiTableViewCell, which the static_cast in cellForRow relies on.
        table->registerCell(QStringLiteral("cell"), [](const QString& id) { return new KTShezhiTableViewCell(id); });
        tableView_ = table;
    }
    return tableView_;
}

void KTInfoController::reload()
{
    if (tableView_)
        tableView_->reloadData();
}


kit::TableViewCell* KTInfoController::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<KTShezhiTableViewCell*>(table->dequeueReusableCell(QStringLiteral("cell")));
    // value() gives an empty title for a row past the list.
    cell->setTitle(listArray_.value(indexPath.row));
    // Gender is the only row without the more image.
    cell->setMoreImage(indexPath.row != 2);
    // With no stored account a default one is used, so the rows show empty values.
    const KTAccount account = KTAccountTool::account().value_or(KTAccount());
    switch (indexPath.row) {
    case 0: cell->setIconUrl(account.headimage); break;
    case 1: cell->setNickName(account.nickname); break;
    // A gender of 1 shows 男; any other value, including none, shows 女.
    case 2: cell->setSizeTitle(kit::Json::intValue(account.gender) == 1 ? QStringLiteral("男") : QStringLiteral("女")); break;
    // Only a null job or signature shows the placeholder text; an empty but non-null one shows
    // blank.
    case 3: cell->setNickName(account.job.isNull() ? QStringLiteral("暂无公工作") : account.job); break;
    case 4: cell->setNickName(account.signature.isNull() ? QStringLiteral("暂无个性签名") : account.signature); break;
    default: break;
    }
    return cell;
}

void KTInfoController::didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    // Deselects first, so the row does not stay highlighted while the editor is open.
    table->deselectRow(indexPath);
    switch (indexPath.row) {
    case 0: showPhotoSheet(); break;
    case 1: showNickNameAlert(); break;
    case 2: showGenderSheet(); break;
    case 3: showJobAlert(); break;
    case 4: openSignature(); break;
    default: break;
    }
}

void KTInfoController::present(kit::AlertController* alert)
{
    // Takes ownership of the raw alert and presents it animated.
    kit::ViewController::present(std::unique_ptr<kit::AlertController>(alert), true);
}

// ---- Avatar

void KTInfoController::showPhotoSheet()
{
    KTAccountForm::showPhotoSheet(this, this, &picker_);
}

void KTInfoController::imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController* picker,
                                                                          const kit::ImagePickerInfo& info)
{
    // The edited image wins over the original when the picker supplies one.
    iconImage_ = info.editedImage.isNull() ? info.originalImage : info.editedImage;
    // The upload starts before the picker closes; the table reloads once the dismissal finishes.
    updateAvatar(iconImage_);
    picker->dismissViewController(true, kit::guard(this, [this] { reload(); }));
}

void KTInfoController::updateAvatar(const QImage& image)
{
    const auto account = KTAccountTool::account();
    const QString token = account ? account->token : QString();
    // The image is sent as the bytes KTUploadPicture encodes.
    QVariantMap params{{QStringLiteral("accesstoken"), token}, {QStringLiteral("image"), KTUploadPicture::data(image)}};
    // The answer is stored even if the editor has closed meanwhile; only the
    // avatar changes, on the record stored when the answer comes (so edits
    // saved meanwhile stay), and only if it is still the same account.
    auto reloadIfOpen = kit::guard(this, [this] { reload(); });
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kAvatarPath), params, nullptr,
        [reloadIfOpen, token](const QJsonValue& reply) {
            // A failed reply and a network error give the same message, and the stored avatar
            // stays as it was.
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(QStringLiteral("修改头像失败"));
                return;
            }
            HUDHelper::showSuccess(QStringLiteral("修改头像成功"));
            // The reply's result is taken as the new avatar address.
            const QString url = kit::Json::text(reply.toObject().value("result"));
            KTAccountTool::update(token, [&url](KTAccount& a) { a.headimage = url; });
            reloadIfOpen();
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("修改头像失败")); });
}

// ---- Nickname, gender, job

QString KTInfoController::cappedNickName(const QString& text, bool composing, const QString& inputLanguage)
{
    // Composing text is left whole only for Simplified Chinese; in any other input language a
    // composition is capped as well. Example: ten committed characters become the first eight,
    // while ten characters mid-composition under zh-Hans stay ten until committed.
    if (inputLanguage == QLatin1String("zh-Hans") && composing)
        return text;
    return text.size() >= kNickNameLimit ? text.left(kNickNameLimit) : text;
}

void KTInfoController::showNickNameAlert()
{
    using Action = kit::AlertAction;
    auto* alert = new kit::AlertController(QStringLiteral("修改昵称"), QStringLiteral("为自己起一个新的拉风昵称吧"),
                                           kit::AlertController::Style::Alert);
    // The field is set up in the alert's configuration callback. Its composing property starts
    // false, and the watcher on the underlying editor updates it.
    kit::TextField* field = alert->addTextField([this](kit::TextField* f) {
        f->setPlaceholder(QStringLiteral("请输入昵称"));
        f->setProperty("composing", false);
        if (f->editor())
            f->editor()->installEventFilter(new CompositionWatcher(f));
        // Runs on every edit; the text is rewritten only when the cap shortens it.
        f->addAction(this, kit::Control::EditingChanged, [](kit::Control* c) {
            auto* tf = static_cast<kit::TextField*>(c);
            const QString capped = cappedNickName(tf->text(), tf->property("composing").toBool(), inputLanguage());
            if (capped != tf->text())
                tf->setText(capped);
        });
        f->addAction(this, kit::Control::EditingDidEnd,
                     [this](kit::Control* c) { nickName_ = static_cast<kit::TextField*>(c)->text(); });
    });
    // The alert owns the field, so the confirm action checks it through a QPointer. If the field
    // is gone, the value from the last EditingDidEnd is used.
    QPointer<kit::TextField> guard = field;
    alert->addAction(QStringLiteral("取消"), Action::Style::Cancel);
    alert->addAction(QStringLiteral("确定"), Action::Style::Default, [this, guard](Action*) {
        if (guard)
            nickName_ = guard->text();
        updateNickName();
    });
    present(alert);
}

void KTInfoController::updateNickName()
{
    // An empty nickname is rejected here and nothing is sent.
    if (nickName_.isEmpty()) {
        HUDHelper::showError(QStringLiteral("昵称不能为空"));
        return;
    }
    sendEdit([value = nickName_](KTModifiModel& m) { m.nickname = value; });
}

void KTInfoController::showGenderSheet()
{
    using Action = kit::AlertAction;
    auto* sheet = new kit::AlertController(QString(), QString(), kit::AlertController::Style::ActionSheet);
    // 1 and 2 are the values the model's gender field uses; cancel sends nothing.
    sheet->addAction(QStringLiteral("男"), Action::Style::Default, [this](Action*) { updateGender(1); });
    sheet->addAction(QStringLiteral("女"), Action::Style::Default, [this](Action*) { updateGender(2); });
    sheet->addAction(QStringLiteral("取消"), Action::Style::Cancel);
    present(sheet);
}

void KTInfoController::updateGender(int gender)
{
    sendEdit([gender](KTModifiModel& m) { m.gender = QString::number(gender); });
}

void KTInfoController::showJobAlert()
{
    using Action = kit::AlertAction;
    auto* alert = new kit::AlertController(QStringLiteral("留下职业吧"), QStringLiteral("请告诉大家你的职业"),
                                           kit::AlertController::Style::Alert);
    kit::TextField* field = alert->addTextField([this](kit::TextField* f) {
        f->setPlaceholder(QStringLiteral("请输入职业"));
        f->addAction(this, kit::Control::EditingDidEnd,
                     [this](kit::Control* c) { job_ = static_cast<kit::TextField*>(c)->text(); });
    });
    QPointer<kit::TextField> guard = field;
    alert->addAction(QStringLiteral("取消"), Action::Style::Cancel);
    alert->addAction(QStringLiteral("确定"), Action::Style::Default, [this, guard](Action*) {
        if (guard)
            job_ = guard->text();
        updateJob();
    });
    present(alert);
}

void KTInfoController::updateJob()
{
    // A job never entered is sent as an empty, non-null string. Unlike the nickname, an empty job
    // is still sent.
    sendEdit([value = job_.isNull() ? QStringLiteral("") : job_](KTModifiModel& m) { m.job = value; });
}

void KTInfoController::openSignature()
{
    // The signature screen runs its own update; this table shows the result when it reappears.
    KTAccountForm::presentInNavigation(this, std::make_unique<KTModifiSignController>());
}

// ---- The update request

void KTInfoController::sendEdit(const std::function<void(KTModifiModel&)>& change)
{
    // Failure leaves the table as it is; success reloads it from the stored account.
    KTProfileUpdate::send(change, kit::guard(this, [this](bool ok) {
        if (ok)
            reload();
    }));
}
