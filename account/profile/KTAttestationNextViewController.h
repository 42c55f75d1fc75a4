#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/media/library/ImagePickerController.h"
#include "platform/ui/view/ViewController.h"

#include <QByteArray>
#include <QPointer>


// Identity verification, the form: the name on the ID card, the ID number
// and a photo of the card, uploaded for review. What the user enters stays
// in memory only, and goes with the form.
class KTAttestationNextViewController : public kit::ViewController, public kit::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kUploadPath = "Api/Anchor/Iosaccredid";

    explicit KTAttestationNextViewController(QObject* parent = nullptr);

    // 15 characters (14 digits, then a digit or x/X) or 18 (17 digits, then
    // a digit or x/X); nothing else.
    static bool isIdNumber(const QString& text);

    kit::TextField* nameTextField() const { return name_; }
    kit::TextField* idTextField() const { return id_; }
    kit::Button* button() const { return button_; }
    kit::Button* submitButton() const { return submit_; }
    QByteArray data() const { return data_; }
    // The photo picker shown now (one is made for each opening), if any.
    kit::ImagePickerController* picker() const { return picker_; }

    void showPhotoSheet();
    void submit();

    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController* picker,
                                                            const kit::ImagePickerInfo& info) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::TextField> name_;
    QPointer<kit::TextField> id_;
    QPointer<kit::Button> button_;
    QPointer<kit::Button> submit_;
    QPointer<kit::ImagePickerController> picker_;
    QByteArray data_;
};
