#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/core/system/Owned.h"
#include "platform/ui/view/BarButtonItem.h"

namespace kit {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top. Items and
// the title view given here are owned by the navigation item (unless they
// already have an owner).
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    View* titleView() const { return titleView_; }
    void setTitleView(View* view);
    BarButtonItem* leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(BarButtonItem* item);
    BarButtonItem* rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(BarButtonItem* item);
    bool hidesBackButton() const { return hidesBack_; }

signals:
    void changed();

private:
    void adopt(BarButtonItem* item, QPointer<BarButtonItem>& slot);
    QString title_;
    Owned<View> titleView_; // deleted with the item unless a bar took it in
    QPointer<BarButtonItem> left_;
    QPointer<BarButtonItem> right_;
    bool hidesBack_ = false;
};

} // namespace kit
