#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>


// The feedback form "意见反馈": a text view for the user's words and a submit
// button that posts them with the service's contact numbers.
class yijainViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kFeedbackPath = "Api/CompanyIntro/feedback";

    explicit yijainViewController(QObject* parent = nullptr);

    // The placeholder text view (a BSPlaceholderTextView).
    kit::View* textView() const { return textView_; }
    QString text() const;
    void setText(const QString& text);
    kit::Button* submitButton() const { return submit_; }

    void creatnav();
    void zhanwei();
    void yijian();

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::View> textView_;
    QPointer<kit::Button> submit_;
};
