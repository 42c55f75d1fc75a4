/*
 * A chat row cell that is reused through the table or made new. Its badge and labels are created
 * on first use. setModel fills them, sizes the line within a width limit and writes the row height
 * into the shared model; layoutSubviews then fixes their positions left to right.
 */
#include "live/room/KTChatCell.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"

#include <algorithm>

KTChatCell::KTChatCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    // Tapping a row gives no selection highlight.
    setSelectionStyle(SelectionStyle::None);
}

KTChatCell* KTChatCell::cellWithTableView(kit::TableView* tableView)
{
    const QString identifier = QString::fromLatin1(kIdentifier);
    // With no table, or a reused cell of another class, a new cell is made.
    auto* cell = tableView ? qobject_cast<KTChatCell*>(tableView->dequeueReusableCell(identifier)) : nullptr;
    if (!cell)
        cell = new KTChatCell(identifier);
    // Reset on every call, so a reused cell is cleared as well.
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

kit::ImageView* KTChatCell::graidImageView()
{
    if (!graidImageView_) {
        auto* v = new kit::ImageView;
        contentView()->addSubview(v);
        graidImageView_ = v;
    }
    return graidImageView_;
}

kit::Label* KTChatCell::nickNameLabel()
{
    if (!nickNameLabel_) {
        auto* l = new kit::Label;
        l->setTextAlignment(Qt::AlignLeft);
        l->setFont(kit::Font::bold(15));
        l->setTextColor(QColor(255, 204, 51));
        contentView()->addSubview(l);
        nickNameLabel_ = l;
    }
    return nickNameLabel_;
}

kit::Label* KTChatCell::contentLabel()
{
    if (!contentLabel_) {
        auto* l = new kit::Label;
        l->setTextColor(Qt::white);
        l->setFont(kit::Font::bold(15));
        l->setNumberOfLines(0);
        l->setLineBreakMode(kit::Label::LineBreak::WordWrap);
        contentView()->addSubview(l);
        contentLabel_ = l;
    }
    return contentLabel_;
}

double KTChatCell::contentWidthLimit(double nicknameWidth)
{
    const double w = kit::Screen::mainSize().width();
    // On a 375-wide screen, a nickname 60 wide leaves 375−25−60−80 = 210. A nickname 300 wide
    // would leave a negative width, so 30 is used.
    return std::max(kMinContentWidth, w - 25 - nicknameWidth - 80);
}

void KTChatCell::setModel(const KTChatModel::Ptr& model)
{
    model_ = model;
    // A null model shows empty text with no badge, and no height is written.
    const KTChatModel empty;
    const KTChatModel& m = model ? *model : empty;

    // A level without a picture (or no level) shows no badge.
    graidImageView()->setImage(m.gradeid.isEmpty() ? kit::Image()
                                                   : kit::Image::named(QStringLiteral("rank_") + m.gradeid));

    kit::Label* nick = nickNameLabel();
    nick->setText(m.nickname);
    nick->sizeToFit();
    QRectF nf = nick->frame();
    nf.setHeight(25);
    nick->setFrame(nf);

    kit::Label* content = contentLabel();
    content->setText(m.content);
    // The line starts at the wrap limit's width before being fitted to its text.
    content->setFrame(QRectF(nf.x(), nf.y(), contentWidthLimit(nf.width()), nf.height()));
    content->sizeToFit();

    // The row height is the line's bottom plus a 10-point margin.
    if (model)
        model->cellHeight = content->frame().bottom() + 10;
    setNeedsLayout();
}

void KTChatCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    graidImageView()->setFrame(QRectF(5, 0, 25, 25));
    kit::Label* nick = nickNameLabel();
    nick->setFrame(QRectF(35, 0, nick->frame().width(), 25));
    kit::Label* content = contentLabel();
    content->setFrame(QRectF(nick->frame().right() + 5, 4, content->frame().width(), content->frame().height()));
}
