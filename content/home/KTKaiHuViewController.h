#pragma once

#include "platform/ui/view/ViewController.h"

#include <QPointer>

#include "platform/ui/controls/ImageView.h"

// The account-opening page of the side menu: a full-page picture for now.
// Every touch that begins on the page answers "敬请期待" in an alert; the back
// button leaves the page.
class KTKaiHuViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTKaiHuViewController(QObject* parent = nullptr);

    kit::ImageView* pictureView() const { return picture_; }

    // The back button's action: dismisses the page, not animated.
    void back();
    void pop();
    // A touch began on the page.
    void touchesBegan();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<kit::ImageView> picture_;
};
