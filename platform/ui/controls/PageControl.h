#pragma once

#include "platform/ui/controls/Control.h"

#include <QColor>

namespace kit {

// A row of dots, one per page, centred in the view; the current page's dot
// in its own colour. Shows nothing for fewer pages than one (and, with
// hidesForSinglePage, for one).
class PageControl : public Control {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    // Kept within 0 .. numberOfPages - 1.
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool hides);

    void setPageIndicatorTintColor(const QColor& c);
    void setCurrentPageIndicatorTintColor(const QColor& c);

    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

protected:
    void draw(QPainter& painter) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSingle_ = false;
    QColor dotColor_ = QColor(255, 255, 255, 128);
    QColor currentColor_ = QColor(255, 255, 255);
};

} // namespace kit
