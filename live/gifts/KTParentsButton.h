#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <QPointer>

// One gift item of the gift panel: the gift picture, its price with a diamond
// icon, its experience label, and a selection mark in the top-right corner.
// Selecting it only swaps the mark; the button itself stays unselected.
class KTParentsButton : public kit::Button {
    Q_OBJECT
public:
    explicit KTParentsButton(QWidget* parent = nullptr);

    kit::Image image() const { return image_; }
    void setImage(const kit::Image& image);
    QString labelText() const { return labelText_; }
    void setLabelText(const QString& text);
    QString jingyan() const { return jingyan_; }
    void setJingyan(const QString& text);
    kit::Image Selectimage() const { return selectimage_; }
    void setSelectimage(const kit::Image& image) { selectimage_ = image; }

    kit::ImageView* imageView() const { return imageView_; }
    kit::ImageView* imageView2() const { return imageView2_; }
    kit::Label* label1() const { return label1_; }
    kit::Label* label2() const { return label2_; }
    kit::ImageView* image22() const { return image22_; }

    // Swaps the mark ("xuanzhong" chosen, "weixuan" not).
    void setSelected(bool selected);
    bool isMarked() const { return marked_; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    kit::Image image_;
    kit::Image selectimage_;
    QString labelText_;
    QString jingyan_;
    bool marked_ = false;
    QPointer<kit::ImageView> imageView_;
    QPointer<kit::ImageView> imageView2_;
    QPointer<kit::Label> label1_;
    QPointer<kit::Label> label2_;
    QPointer<kit::ImageView> image22_;
};
