#pragma once

#include "live/room/KTChatModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

namespace kit {
class ImageView;
class Label;
class TableView;
}

// One chat row: the sender's level badge, the nickname in gold, and the line
// in white starting right of the nickname and wrapping within the row. Filling
// a cell writes the row's height into its model.
class KTChatCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "chat";
    // The narrowest the line may wrap in, so that a very long nickname cannot
    // leave the line no room at all.
    static constexpr double kMinContentWidth = 30.0;

    explicit KTChatCell(const QString& reuseIdentifier = QString::fromLatin1(kIdentifier), QWidget* parent = nullptr);

    // A cell waiting for reuse in the table, or a new one; its background clear.
    static KTChatCell* cellWithTableView(kit::TableView* tableView);

    KTChatModel::Ptr model() const { return model_; }
    void setModel(const KTChatModel::Ptr& model);

    kit::ImageView* graidImageView();
    kit::Label* nickNameLabel();
    kit::Label* contentLabel();

    // The width the line wraps in beside a nickname of the given width.
    static double contentWidthLimit(double nicknameWidth);

protected:
    void layoutSubviews() override;

private:
    KTChatModel::Ptr model_;
    QPointer<kit::ImageView> graidImageView_;
    QPointer<kit::Label> nickNameLabel_;
    QPointer<kit::Label> contentLabel_;
};
