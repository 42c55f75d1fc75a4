#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ViewController.h"

#include <QJsonValue>
#include <QPointer>
#include <functional>


// The about page "关于我们": the product's picture and name, the version, the
// maker's copyright line and the links to the terms of use and the
// disclaimer, each opened in the web detail page.
class KTAboutTableViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kAboutPath = "Api/Setup/aboutus/";
    static constexpr const char* kUserAgreementPath = "index.php/Home/Index/useragreement";
    static constexpr const char* kDisclaimerPath = "index.php/Home/Index/disclaimer";

    explicit KTAboutTableViewController(QObject* parent = nullptr);

    kit::Label* nameLabel() const { return name_; }
    kit::Label* label2() const { return label2_; }
    kit::Label* copyrightLabel() const { return copyright_; }
    kit::Button* termsButton() const { return terms_; }
    kit::Button* disclaimerButton() const { return disclaimer_; }
    // The about reply, kept when its code is 200.
    QJsonValue reply() const { return reply_; }

    void openPage(const QString& path);

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::Label> name_;
    QPointer<kit::Label> label2_;
    QPointer<kit::Label> copyright_;
    QPointer<kit::Button> terms_;
    QPointer<kit::Button> disclaimer_;
    QJsonValue reply_;
};
