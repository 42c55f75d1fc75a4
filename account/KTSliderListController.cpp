/*
 * Gives the side menu a transparent background and reports the stored account's kind as 2, 3 or 1.
 */
#include "account/KTSliderListController.h"

#include "common/KTAccountTool.h"
#include "platform/core/Json.h"
#include "platform/ui/View.h"

KTSliderListController::KTSliderListController(QObject* parent) : kit::ViewController(parent) {}

void KTSliderListController::viewDidLoad()
{
    // Fully transparent, so whatever the container puts behind this view shows through.
    view()->setBackgroundColor(QColor(0, 0, 0, 0));
}

int KTSliderListController::isLogin() const
{
    const auto account = KTAccountTool::account();
    if (!account)
        return 1;
    const qint64 type = kit::Json::intValue(account->type);
    // Any other type, such as 0 or 4, collapses to 1, the same as having no account.
    return type == 2 || type == 3 ? int(type) : 1;
}
