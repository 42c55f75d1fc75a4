#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>


// Identity verification, first page: the conditions (a picture) and
// "已阅读", which leads to the form.
class KTAttestationViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTAttestationViewController(QObject* parent = nullptr);

    kit::ImageView* pictureView() const { return picture_; }
    kit::Button* readButton() const { return read_; }

    void next();
    void back();

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::ImageView> picture_;
    QPointer<kit::Button> read_;
};
