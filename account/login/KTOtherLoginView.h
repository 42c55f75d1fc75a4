#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QPointer>

class KTOtherLoginView;

class KTOtherLoginViewDelegate {
public:
    virtual ~KTOtherLoginViewDelegate() = default;
    // 0 Weibo, 1 WeChat, 2 QQ.
    virtual void otherLoginViewDidselectType(KTOtherLoginView* view, int type) = 0;
};

// The row of social-login buttons: Weibo at the left end, WeChat in the
// middle, QQ at the right end, each a square as high as the row.
class KTOtherLoginView : public kit::View {
    Q_OBJECT
public:
    explicit KTOtherLoginView(QWidget* parent = nullptr);

    void setDelegate(KTOtherLoginViewDelegate* d) { delegate_.set(d); }
    kit::Button* weiBoButton();
    kit::Button* weiXinButton();
    kit::Button* qqButton();

    void setupView();
    void btnClick(kit::Button* button);

protected:
    void layoutSubviews() override;

private:
    kit::Button* makeButton(const QString& image, int tag);

    kit::WeakDelegate<KTOtherLoginViewDelegate> delegate_;
    QPointer<kit::Button> weiBoButton_;
    QPointer<kit::Button> weiXinButton_;
    QPointer<kit::Button> qqButton_;
};
