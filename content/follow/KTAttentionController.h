#pragma once

#include "platform/ui/view/ViewController.h"

// The older follow page, which no screen opens any more: the "atten"
// picture under a "关注" title, and a followed-rooms request (the token as a
// path segment) whose answer it does not use. It reports no page view.
class KTAttentionController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTAttentionController(QObject* parent = nullptr);

    // Sends the followed-rooms request; reply and failure are ignored.
    void setUpShuJu();
    // The menu button's action: posts "SLIDERNOTI".
    void personal();

protected:
    void viewDidLoad() override;
};
