#pragma once

#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QJsonArray>

namespace kit {
class Button;
}
class RWHeaderClickView;

// Hears a tap on one of the grid's buttons (its tag is its index).
class headerClickViewDelegate {
public:
    virtual ~headerClickViewDelegate() = default;
    virtual void headerClickviewButtonType(RWHeaderClickView* view, kit::Button* button) = 0;
};

// A white grid of picture-above-title buttons, four to a row, rows 100
// points high, one button per entry of the array given ("imageName" the
// normal picture, "selecetName" the picture of a disabled button, "title").
// A client shows a button as done by disabling it.
class RWHeaderClickView : public kit::View {
    Q_OBJECT
public:
    explicit RWHeaderClickView(const QRectF& frame = {}, QWidget* parent = nullptr);

    void setDelegate(headerClickViewDelegate* delegate) { delegate_.set(delegate); }
    headerClickViewDelegate* delegate() const { return delegate_.get(); }

    QJsonArray headerKeyValues() const { return headerKeyValues_; }
    // Adds one button per entry, after any made before.
    void setHeaderKeyValues(const QJsonArray& values);
    kit::Button* button(int index) const;

protected:
    void layoutSubviews() override;

private:
    void setupButton(const QString& imageName, const QString& selectImageName, const QString& title, int index);

    kit::WeakDelegate<headerClickViewDelegate> delegate_;
    QJsonArray headerKeyValues_;
};
