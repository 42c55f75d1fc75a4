#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>


// The signature editor "个性签名": a text view and "提交", which sends the
// signature as a profile update and closes the editor once it is stored.
class KTModifiSignController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTModifiSignController";

    explicit KTModifiSignController(QObject* parent = nullptr);

    // The placeholder text view (a BSPlaceholderTextView).
    kit::View* textView() const { return textView_; }
    QString text() const;
    void setText(const QString& text);
    kit::Button* submitButton() const { return submit_; }

    void back();
    void submit();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::View> textView_;
    QPointer<kit::Button> submit_;
};
