#pragma once

#include "account/profile/KTModifiModel.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/media/library/ImagePickerController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>


// The profile editor "编辑个人资料": avatar, nickname, gender, job and
// signature. Each change goes to the server when the user confirms it, and
// the stored account then takes the server's answer.
class KTInfoController : public kit::ViewController,
                         public kit::TableViewDataSource,
                         public kit::TableViewDelegate,
                         public kit::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTInfoController";
    static constexpr const char* kAvatarPath = "Api/User/Iosface";
    static constexpr int kNickNameLimit = 8;

    explicit KTInfoController(QObject* parent = nullptr);

    kit::TableView* tableView();
    QStringList listArray() const { return listArray_; }
    // The photo picker shown now (one is made for each opening), if any.
    kit::ImagePickerController* picker() const { return picker_; }
    QImage iconImage() const { return iconImage_; }
    QString nickName() const { return nickName_; }
    QString job() const { return job_; }

    // The cap of the nickname field: at most 8 characters, but an open
    // composition of the Simplified Chinese input method is never cut.
    static QString cappedNickName(const QString& text, bool composing, const QString& inputLanguage);

    void back();
    void showPhotoSheet();
    void showNickNameAlert();
    void showGenderSheet();
    void showJobAlert();
    void openSignature();
    void updateAvatar(const QImage& image);
    void updateNickName();
    void updateGender(int gender);
    void updateJob();

    int numberOfRows(kit::TableView*, int) override { return int(listArray_.size()); }
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return 70; }
    kit::TableViewCell* cellForRow(kit::TableView* table, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath) override;

    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController* picker,
                                                            const kit::ImagePickerInfo& info) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void present(kit::AlertController* alert);
    void reload();
    // Sends an edit of one profile field; the table shows the stored answer
    // if the editor is still open.
    void sendEdit(const std::function<void(KTModifiModel&)>& change);

    QPointer<kit::TableView> tableView_;
    QStringList listArray_;
    QPointer<kit::ImagePickerController> picker_;
    QImage iconImage_;
    QString nickName_;
    QString job_;
};
