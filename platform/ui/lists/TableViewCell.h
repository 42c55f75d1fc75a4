#pragma once

#include "platform/ui/view/View.h"

#include <QString>

namespace kit {

class Label;

// One row of a table view. Put the row's views into contentView(); a table
// keeps cells by their reuse identifier and hands them out again for other
// rows. Before a cell is handed out again, prepareForReuse clears what it
// showed for its last row, so the next row starts from a blank cell.
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return content_; }
    // A plain label over the content, made on first use.
    Label* textLabel();

    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Drawn along the bottom edge by the table when it shows separators.
    void setShowsSeparator(bool on);

    // Clears the text label, selection and highlight. A cell with views of
    // its own clears them too (hides what only some rows show, drops
    // pictures still loading) and calls this.
    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    QString reuseIdentifier_;
    View* content_ = nullptr;
    Label* textLabel_ = nullptr;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool separator_ = false;
};

} // namespace kit
