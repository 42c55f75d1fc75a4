#pragma once

#include "platform/ui/view/View.h"

#include <QPointer>
#include <functional>

namespace kit {

class Label;
class ScrollView;

// Load-more under the end of a list: when the user scrolls the list to its
// end the footer starts refreshing and its action runs; the owner ends it
// with endRefreshing. It runs once per start: scrolling on while it
// refreshes does not run the action again.
class LoadMoreFooter : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44.0;

    static LoadMoreFooter* install(ScrollView* list, QObject* context, std::function<void()> action);

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    int actionCount() const { return actions_; }

private:
    LoadMoreFooter(ScrollView* list, QObject* context, std::function<void()> action);
    void follow();
    bool atEnd() const;

    QPointer<ScrollView> list_;
    QPointer<QObject> context_;
    std::function<void()> action_;
    Label* label_ = nullptr;
    bool refreshing_ = false;
    int actions_ = 0;
};

} // namespace kit
