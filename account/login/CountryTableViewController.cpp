/*
 * Shows the countries from Citys.plist grouped under 热门 and the letters A to Z without W and X. A
 * narrow index strip on the right scrolls the table to a section's header. Each group key maps to
 * a list of "name-code" strings, and cellForRow splits each one at its first dash. Choosing a row
 * pops this screen off its navigation controller, then passes the row's shown code and name to the
 * delegate.
 */
#include "account/login/CountryTableViewController.h"

#include "account/login/CountryTableViewCell.h"
#include "common/helpers/ColorExtensions.h"
#include "platform/core/data/PropertyList.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationController.h"

#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The index strip: one title a line, a touch (or a drag) picks the title
// under the finger.
class SectionIndexView : public kit::View {
public:
    SectionIndexView(QStringList titles, std::function<void(int)> picked)
        : titles_(std::move(titles)), picked_(std::move(picked))
    {
    }

protected:
    bool handlesTouches() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override { pick(e); }
    void mouseMoveEvent(QMouseEvent* e) override { pick(e); }
    void draw(QPainter& p) override
    {
        p.setFont(kit::Font::system(11));
        p.setPen(ColorExtensions::themeColor());
        const double line = lineHeight();
        // The titles are centred vertically: 25 titles at 16 points in a 600-point strip start at
        // y 100.
        const double top = (bounds().height() - line * titles_.size()) / 2;
        for (int i = 0; i < titles_.size(); ++i)
            p.drawText(QRectF(0, top + i * line, bounds().width(), line), Qt::AlignCenter, titles_[i]);
    }

private:
    // Each line is at most 16 points, and shorter when the strip is too short for every title.
    // With no titles the line height is 0.
    double lineHeight() const { return titles_.isEmpty() ? 0 : qMin(16.0, bounds().height() / titles_.size()); }
    void pick(QMouseEvent* e)
    {
        e->accept();
        const double line = lineHeight();
        // A zero line height would divide by zero below, so the touch is accepted but ignored.
        if (line <= 0)
            return;
        const double top = (bounds().height() - line * titles_.size()) / 2;
        // This uses the same geometry as draw. In the 600-point example, y 130 gives (130 - 100) /
        // 16 = 1, the second title; an index outside the titles is ignored.
        const int i = int((e->position().y() - top) / line);
        if (i >= 0 && i < titles_.size())
            picked_(i);
    }
    QStringList titles_;
    std::function<void(int)> picked_;
};

QString citysPath()
{
    // The first image search path that holds the file wins; if none does, the result is an empty
    // path.
    for (const QString& dir : kit::Image::searchPaths()) {
        const QString path = dir + QStringLiteral("/Citys.plist");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

CountryTableViewController::CountryTableViewController(QObject* parent) : kit::ViewController(parent)
{
    groupName_ << QStringLiteral("热门");
    // This makes 25 groups in all, 热门 plus 24 letters. These names are the keys looked up in the
    // file, so a group missing from it has no rows.
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'W' && c != 'X')
            groupName_ << QString(QLatin1Char(c));
}

QStringList CountryTableViewController::sectionIndexTitles() const
{
    QStringList titles = groupName_;
    // The strip shows 热 in place of the two-character 热门; every other title is the same as its
    // section name.
    titles[0] = QStringLiteral("热");
    return titles;
}

void CountryTableViewController::viewDidLoad()
{
    setTitle(QStringLiteral("选择国家或地区"));
    view()->setBackgroundColor(Qt::white);
    auto* table = new kit::TableView(view()->bounds(), kit::TableView::Style::Plain);
    table->setDataSource(this);
    table->setDelegate(this);
    table->registerCell(QStringLiteral("cell"), [](const QString& id) { return new CountryTableViewCell(id); });
    view()->addSubview(table);
    tableView_ = table;
    auto* index = new SectionIndexView(sectionIndexTitles(), [this](int i) { sectionIndexTouched(i); });
    view()->addSubview(index);
    indexView_ = index;
    // The data loads after the table exists, so the reload inside p_data reaches it.
    p_data();
    layout();
    connect(view(), &kit::View::frameChanged, this, &CountryTableViewController::layout);
}

void CountryTableViewController::layout()
{
    tableView_->setFrame(view()->bounds());
    indexView_->setFrame(QRectF(view()->bounds().width() - 20, 0, 20, view()->bounds().height()));
    // Raising the strip keeps it drawn over the table after the table is resized.
    indexView_->raise();
}

void CountryTableViewController::p_data()
{
    countryDict_.clear();
    const QVariantMap file = kit::PropertyList::read(citysPath()).toMap();
    for (auto it = file.begin(); it != file.end(); ++it)
        countryDict_.insert(it.key(), it.value().toStringList());
    if (tableView_)
        tableView_->reloadData();
}

void CountryTableViewController::sectionIndexTouched(int index)
{
    // Touches outside the table's sections, or before the table exists, do nothing.
    if (!tableView_ || index < 0 || index >= tableView_->numberOfSections())
        return;
    // The header's top is clamped into the scrollable range, so a section near the end scrolls
    // only as far as the content allows.
    const double y = qBound(tableView_->minimumContentOffset().y(), tableView_->rectForHeader(index).top(),
                            tableView_->maximumContentOffset().y());
    tableView_->setContentOffset(QPointF(0, y), false);
}

int CountryTableViewController::numberOfSections(kit::TableView*) { return int(groupName_.size()); }

int CountryTableViewController::numberOfRows(kit::TableView*, int section)
{
    // Both value calls return empty defaults, so an unknown section or a key missing from the file
    // gives 0 rows.
    return int(countryDict_.value(groupName_.value(section)).size());
}

kit::TableViewCell* CountryTableViewController::cellForRow(kit::TableView* table, const kit::IndexPath& p)
{
    auto* cell = static_cast<CountryTableViewCell*>(table->dequeueReusableCell(QStringLiteral("cell")));
    const QString entry = countryDict_.value(groupName_.value(p.section)).value(p.row);
    // The entry is split at the first dash: "中国-86" shows 中国 and +86.
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    // An entry without a code shows its name only.
    cell->CountryLable()->setText(dash < 0 ? entry : entry.left(dash));
    cell->quhaoLable()->setText(dash < 0 ? QString() : QStringLiteral("+%1").arg(entry.mid(dash + 1)));
    return cell;
}

kit::View* CountryTableViewController::viewForHeader(kit::TableView*, int section)
{
    auto* header = new kit::View;
    header->setBackgroundColor(QColor(247, 247, 247));
    auto* label = new kit::Label(groupName_.value(section));
    label->setFont(kit::Font::bold(14));
    label->setFrame(QRectF(15, 0, 200, kHeaderHeight));
    header->addSubview(label);
    return header;
}

void CountryTableViewController::didSelectRow(kit::TableView* table, const kit::IndexPath& p)
{
    // The name and code are read back from the live cell; a row with no such cell gives empty
    // strings.
    auto* cell = qobject_cast<CountryTableViewCell*>(table->cellForRow(p));
    const QString code = cell ? cell->quhaoLable()->text() : QString();
    const QString name = cell ? cell->CountryLable()->text() : QString();
    // The screen pointer and the delegate are copied into locals before the pop. self is a
    // QPointer, so it reads null if the screen is gone by the time the delegate is called.
    QPointer<CountryTableViewController> self(this);
    auto delegate = delegate_;
    // Without a navigation controller the screen stays shown, but the delegate is still told of
    // the choice.
    if (auto* nav = navigationController())
        nav->popViewController(false);
    if (auto* d = delegate.get())
        d->coutryTableVieWDidSelectCell(self, code, name);
    qDebug() << "country code" << code;
}
