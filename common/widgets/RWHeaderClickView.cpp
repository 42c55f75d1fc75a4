/*
 * Builds a grid of buttons from a JSON array. Each entry becomes a zhongjianButton whose tag is
 * its subview index, and layoutSubviews places all subviews in four 100-high columns. A tap goes
 * to the delegate through a weak link.
 */
#include "common/widgets/RWHeaderClickView.h"

#include "common/helpers/ColorExtensions.h"
#include "common/widgets/zhongjianButton.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"

#include <QJsonObject>

RWHeaderClickView::RWHeaderClickView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    setBackgroundColor(Qt::white);
}

void RWHeaderClickView::setHeaderKeyValues(const QJsonArray& values)
{
    headerKeyValues_ = values;
    // Tags continue from the current subview count, so buttons added by a later call get tags
    // equal to their subview index, which button() depends on.
    const int first = int(subviews().size());
    for (int i = 0; i < values.size(); ++i) {
        const QJsonObject o = values.at(i).toObject();
        setupButton(o.value("imageName").toString(), o.value("selecetName").toString(), o.value("title").toString(),
                    first + i);
    }
    layoutSubviews();
}

void RWHeaderClickView::setupButton(const QString& imageName, const QString& selectImageName, const QString& title,
                                    int index)
{
    auto* b = new zhongjianButton;
    b->setTag(index);
    b->setTitle(title);
    b->setFont(kit::Font::system(12));
    b->setTitleColor(QColor(170, 170, 170));
    // A disabled button shows the theme colour and the "selecetName" picture.
    b->setTitleColor(ColorExtensions::themeColor(), kit::Control::Disabled);
    b->setImage(kit::Image::named(imageName));
    b->setImage(kit::Image::named(selectImageName), kit::Control::Disabled);
    b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control* c) {
        // With no live delegate the tap is ignored.
        if (auto* d = delegate_.get())
            d->headerClickviewButtonType(this, static_cast<kit::Button*>(c));
    });
    addSubview(b);
}

kit::Button* RWHeaderClickView::button(int index) const
{
    // value gives null for an index out of range, and qobject_cast gives null for a subview that
    // is not a Button.
    return qobject_cast<kit::Button*>(subviews().value(index));
}

void RWHeaderClickView::layoutSubviews()
{
    // Example: width 320 gives columns 80 wide; subview 5 gets (80, 100, 80, 100).
    const double w = bounds().width() / 4;
    const QList<kit::View*> views = subviews();
    for (int i = 0; i < views.size(); ++i)
        views[i]->setFrame(QRectF(w * (i % 4), 100.0 * (i / 4), w, 100));
}
