#pragma once

#include "platform/ui/view/ViewController.h"

// An empty white screen; nothing opens it.
class KTZixunViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTZixunViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
