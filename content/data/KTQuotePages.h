#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ScrollView.h"

#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QStringList>

// What the two quote screens share: one quote list per page, a bar of page
// buttons with a blue underline under the chosen one, a row of column
// titles, and the content area the pages are placed in. The bars stand on
// the navigation controller's view where the screen has one (they are
// hidden while another screen is on top, and go with the screen).
class KTQuotePages : public kit::ViewController, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    ~KTQuotePages() override;

    kit::View* titlesView() const { return titlesView_; }
    kit::View* indicatorView() const { return indicatorView_; }
    kit::Button* selectedButton() const { return selectedButton_; }
    kit::View* titlesView1() const { return titlesView1_; }
    kit::Label* mingCheng() const { return mingCheng_; }
    kit::ScrollView* contentView() const { return contentView_; }
    QList<kit::Button*> pageButtons() const;

    void setupscroller();
    void settitle();
    void setupContentView();
    void setupPersonal();
    void personal();
    void titleClick(kit::Button* button);
    void titleViewCkick(kit::Button* button);
    // Places the page the content area rests on.
    void placePage();

    void scrollViewDidEndScrollingAnimation(kit::ScrollView*) override;
    void scrollViewDidEndDecelerating(kit::ScrollView*) override;

    static QColor blue();

protected:
    struct Layout {
        QStringList pages;
        double titlesY;       // the page-button bar's y
        double columnsY;      // the column row's y
        bool nameOnGray;      // "名称" on a gray background
        bool columnsOnNavigation; // the column row on the navigation controller's view
    };
    KTQuotePages(Layout layout, QObject* parent);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    kit::View* barParent();
    void moveIndicator(kit::Button* button);
    void setBarsHidden(bool hidden);

    Layout layout_;
    QPointer<kit::View> titlesView_;
    QPointer<kit::View> indicatorView_;
    QPointer<kit::Button> selectedButton_;
    QPointer<kit::View> titlesView1_;
    QPointer<kit::Label> mingCheng_;
    QPointer<kit::ScrollView> contentView_;
};
