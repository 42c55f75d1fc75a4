/*
 * Builds a settings row. The constructor makes the bold title, the right arrow and a faint
 * separator. The size label, nickname label and round icon are made hidden on first access. Their
 * setters create them if needed, fill them and show them. layoutSubviews places only the views
 * that exist. prepareForReuse returns a reused row to the title-and-arrow state while keeping any
 * made views for later use.
 */
#include "account/settings/KTShezhiTableViewCell.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

#include <QUrl>

KTShezhiTableViewCell::KTShezhiTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    auto* title = new kit::Label;
    title->setFont(kit::Font::bold(16));
    title->setTextColor(Qt::black);
    contentView()->addSubview(title);
    titleLabel_ = title;
    auto* more = new kit::ImageView(kit::Image::named(QStringLiteral("slider_setting_more")));
    more->setContentMode(kit::ImageView::ContentMode::AspectFit);
    contentView()->addSubview(more);
    moreImageView_ = more;
    auto* line = new kit::View;
    // The separator is light gray at 20% opacity, alpha int(255 * 0.2) = 51.
    line->setBackgroundColor(QColor(170, 170, 170, int(255 * 0.2)));
    // The separator sits on the cell itself rather than the content view, so its frame uses the
    // cell's full height.
    addSubview(line);
    xian_ = line;
}

void KTShezhiTableViewCell::setTitle(const QString& title)
{
    title_ = title;
    titleLabel_->setText(title);
}

void KTShezhiTableViewCell::setMoreImage(bool on)
{
    moreImage_ = on;
    moreImageView_->setViewHidden(!on);
}

void KTShezhiTableViewCell::setCenterLabel(bool on)
{
    centerLabel_ = on;
    titleLabel_->setTextAlignment(on ? Qt::AlignHCenter : Qt::AlignLeft);
}

// It is made hidden, and layout runs at once so it has a frame before anything shows it.
kit::Label* KTShezhiTableViewCell::sizeLabel()
{
    if (!sizeLabel_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::bold(16));
        l->setTextColor(QColor(170, 170, 170));
        l->setTextAlignment(Qt::AlignRight);
        l->setViewHidden(true);
        contentView()->addSubview(l);
        sizeLabel_ = l;
        layoutSubviews();
    }
    return sizeLabel_;
}

kit::Label* KTShezhiTableViewCell::nickNameLabel()
{
    if (!nickNameLabel_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::system(16));
        l->setTextColor(QColor(170, 170, 170));
        l->setTextAlignment(Qt::AlignRight);
        l->setViewHidden(true);
        contentView()->addSubview(l);
        nickNameLabel_ = l;
        layoutSubviews();
    }
    return nickNameLabel_;
}

kit::ImageView* KTShezhiTableViewCell::iconImageView()
{
    if (!iconImageView_) {
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("personal_default")));
        v->setContentMode(kit::ImageView::ContentMode::ScaleToFill);
        v->setCornerRadius(25);
        v->setClipsToBounds(true);
        v->setViewHidden(true);
        contentView()->addSubview(v);
        iconImageView_ = v;
        layoutSubviews();
    }
    return iconImageView_;
}

// Shows the label as well as setting its text; the accessor creates it on first use.
void KTShezhiTableViewCell::setSizeTitle(const QString& text)
{
    sizeTitle_ = text;
    sizeLabel()->setText(text);
    sizeLabel()->setViewHidden(false);
}

void KTShezhiTableViewCell::setIconUrl(const QString& url)
{
    iconUrl_ = url;
    iconImageView()->setViewHidden(false);
    // personal_default stays as the placeholder until the URL's picture arrives.
    kit::ImageViewLoading::setImage(iconImageView(), QUrl(url), QStringLiteral("personal_default"));
}

void KTShezhiTableViewCell::setNickName(const QString& text)
{
    nickName_ = text;
    nickNameLabel()->setText(text);
    nickNameLabel()->setViewHidden(false);
}

// The base reset runs first, then every property goes back to its default: arrow shown, title
// left-aligned, extras cleared and hidden but kept.
void KTShezhiTableViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    setTitle({});
    setMoreImage(true);
    setCenterLabel(false);
    sizeTitle_.clear();
    nickName_.clear();
    iconUrl_.clear();
    if (sizeLabel_) {
        sizeLabel_->setText({});
        sizeLabel_->setViewHidden(true);
    }
    if (nickNameLabel_) {
        nickNameLabel_->setText({});
        nickNameLabel_->setViewHidden(true);
    }
    if (iconImageView_) {
        // A picture still on its way for the last row must not land here.
        kit::ImageViewLoading::cancel(iconImageView_);
        iconImageView_->setImage(kit::Image::named(QStringLiteral("personal_default")));
        iconImageView_->setViewHidden(true);
    }
}

void KTShezhiTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // With a 375 by 60 content view: title x 20 width 335, arrow at (335, 20), icon at (275, 5),
    // size label x 187.5 width 167.5, nickname width 147.5.
    const double w = contentView()->bounds().width();
    const double h = contentView()->bounds().height();
    titleLabel_->setFrame(QRectF(20, 0, w - 40, h));
    moreImageView_->setFrame(QRectF(w - 40, (h - 20) / 2, 20, 20));
    if (sizeLabel_)
        sizeLabel_->setFrame(QRectF(w / 2, 0, w / 2 - 20, h));
    if (iconImageView_)
        iconImageView_->setFrame(QRectF(w - 100, (h - 50) / 2, 50, 50));
    if (nickNameLabel_)
        nickNameLabel_->setFrame(QRectF(w / 2, 0, w / 2 - 40, h));
    // The separator's width comes from the screen, not the cell, with 20 points left at each side,
    // in the cell's last point row.
    xian_->setFrame(QRectF(20, bounds().height() - 1, kit::Screen::mainSize().width() - 40, 1));
}
