#pragma once

#include "common/widgets/XTPopView.h"
#include "platform/ui/controls/Button.h"

#include "common/widgets/selectIndexPathDelegate.h"
#include "content/data/KTQuotePages.h"

#include <QPointer>

class XTPopView;

// The quotes centre "行情中心": a quote list per exchange ("上期所",
// "郑商所", "大商所", "中金所") and a "➕" button that opens a menu of
// kinds ("期货", "现货", "股票"), whose choice is only logged.
class KTMarketController : public KTQuotePages, public selectIndexPathDelegate {
    Q_OBJECT
public:
    explicit KTMarketController(QObject* parent = nullptr);

    kit::Button* customBtn() const { return customBtn_; }
    // The "➕" button's action: opens the kind menu.
    void btnClick(kit::Button* button);
    XTPopView* popView() const { return popView_; }

    void selectIndexPathRow(long index) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::Button> customBtn_;
    QPointer<XTPopView> popView_;
};
