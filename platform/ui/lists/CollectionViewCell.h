#pragma once

#include "platform/ui/view/View.h"

#include <QString>

namespace kit {

// One item of a collection view; its views go into contentView(). Cells are
// kept by reuse identifier and handed out again; prepareForReuse first
// clears what the cell showed for its last item.
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return content_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    // Clears the selection; a cell with views of its own clears them too
    // and calls this.
    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;

private:
    QString reuseIdentifier_;
    View* content_ = nullptr;
    bool selected_ = false;
};

} // namespace kit
