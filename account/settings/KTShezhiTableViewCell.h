#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>


// A settings row: a bold title with an arrow at the right, and on demand a
// right-aligned size text, a nickname text or a round 50-point icon loaded
// from a URL. Each setter shows its change at once; a reused row starts as
// a new one (title and arrow only).
class KTShezhiTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit KTShezhiTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool moreImage() const { return moreImage_; }
    void setMoreImage(bool on);
    bool centerLabel() const { return centerLabel_; }
    void setCenterLabel(bool on);
    QString sizeTitle() const { return sizeTitle_; }
    void setSizeTitle(const QString& text);
    QString iconUrl() const { return iconUrl_; }
    void setIconUrl(const QString& url);
    QString nickName() const { return nickName_; }
    void setNickName(const QString& text);

    kit::Label* titleLabel() const { return titleLabel_; }
    kit::ImageView* moreImageView() const { return moreImageView_; }
    // Made on first use.
    kit::Label* sizeLabel();
    kit::Label* nickNameLabel();
    kit::ImageView* iconImageView();
    kit::View* xian() const { return xian_; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QString title_;
    bool moreImage_ = true;
    bool centerLabel_ = false;
    QString sizeTitle_;
    QString iconUrl_;
    QString nickName_;
    QPointer<kit::Label> titleLabel_;
    QPointer<kit::ImageView> moreImageView_;
    QPointer<kit::Label> sizeLabel_;
    QPointer<kit::Label> nickNameLabel_;
    QPointer<kit::ImageView> iconImageView_;
    QPointer<kit::View> xian_;
};
