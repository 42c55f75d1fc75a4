#include "platform/core/time/Clock.h"
#include "platform/core/threads/HeapTrim.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/EmojiImages.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Fonts.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Snapshot.h"
#include "platform/ui/graphics/VectorImage.h"
#include "platform/ui/view/View.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kit;

TEST(Fonts, ApplicationFontIsInstalled)
{
    ASSERT_TRUE(Fonts::install());
    EXPECT_EQ(Font::system(16).family(), Fonts::family());
    EXPECT_EQ(Font::system(16).pixelSize(), 16);
}

#ifdef VELTORA_APP_FONT
// The build's cut-down font: a family of its own, everyday simplified Chinese,
// ASCII and every character of the application's own texts with the whole
// font's glyphs and widths, and nothing beyond (a rare or traditional
// character is the whole font's to draw).
TEST(Fonts, CutDownFontHoldsEverydayTextUnderAFamilyOfItsOwn)
{
    const QString wholePath = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(VELTORA_APP_FONT));
    ASSERT_GE(id, 0);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Veltora Hei")});
    const QRawFont cut(QStringLiteral(VELTORA_APP_FONT), 16), whole(wholePath, 16);
    ASSERT_TRUE(cut.isValid() && whole.isValid());
    // 昵 is rare in running text but the application's own ("昵称").
    for (const QChar c : QStringLiteral("首页视学堂关注数据股票期货贵金属Veltora 1.5，。！（）昵")) {
        ASSERT_TRUE(cut.supportsCharacter(c)) << QString(c).toStdString();
        const QString s(c);
        EXPECT_EQ(cut.advancesForGlyphIndexes(cut.glyphIndexesForString(s)),
                  whole.advancesForGlyphIndexes(whole.glyphIndexesForString(s)))
            << s.toStdString();
    }
    EXPECT_FALSE(cut.supportsCharacter(QChar(0x9AD4))); // 體
    EXPECT_FALSE(cut.supportsCharacter(QChar(0x4E8D))); // 亍, rare
    EXPECT_TRUE(whole.supportsCharacter(QChar(0x4E8D)));
    EXPECT_TRUE(whole.supportsCharacter(QChar(0x9AD4)));

    // What it lacks is drawn from the whole font behind it, as kit::Fonts
    // sets it up.
    const QStringList wholeFamilies = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(wholePath));
    ASSERT_FALSE(wholeFamilies.isEmpty());
    QFont::insertSubstitution(QStringLiteral("Veltora Hei"), wholeFamilies.first());
    auto draw = [](const QString& family) {
        QFont f(family);
        f.setPixelSize(24);
        QImage img(40, 40, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("體"));
        return img;
    };
    const QImage fromWhole = draw(wholeFamilies.first());
    QImage blank = fromWhole;
    blank.fill(Qt::white);
    EXPECT_NE(fromWhole, blank);
    EXPECT_EQ(draw(QStringLiteral("Veltora Hei")), fromWhole);
}
#endif

// Emoji come from the colour-emoji fallback: drawn in colour, not as the
// main font's empty boxes in the text's own black.
TEST(Fonts, EmojiAreDrawnInColour)
{
    ASSERT_FALSE(Fonts::emojiFamily().isEmpty()) << "fonts-noto-color-emoji (scripts/setup)";
    EXPECT_EQ(Font::system(16).families(), (QStringList{Fonts::family(), Fonts::emojiFamily()}));
    Label l;
    l.setFont(Font::system(30));
    l.setTextColor(Qt::black);
    l.setBackgroundColor(Qt::white);
    l.setFrame(QRectF(0, 0, 120, 40));
    auto colourful = [&] {
        const QImage image = l.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += QColor(image.pixel(x, y)).hsvSaturation() > 120;
        return n;
    };
    l.setText(QStringLiteral("财经"));
    EXPECT_EQ(colourful(), 0);
    l.setText(QStringLiteral("财经😀"));
    EXPECT_GT(colourful(), 50);
}

TEST(EmojiImages, FindsWholeEmojiAndLeavesTextAlone)
{
    struct Case {
        QString text;
        QList<QPair<int, int>> runs; // start, length
    };
    const QList<Case> cases = {
        {QStringLiteral("财经 ok ❤ 1 #"), {}},                                  // a heart without the selector is text
        {QStringLiteral("好👍"), {{1, 2}}},                                        // a pictograph
        {QStringLiteral("👍🏽x"), {{0, 4}}},                                      // with its skin tone
        {QStringLiteral("a👨\u200D👩\u200D👧b"), {{1, 8}}},                  // a joined family
        {QStringLiteral("🇨🇳🇺🇸"), {{0, 4}, {4, 4}}},                       // two flags, a pair each
        {QStringLiteral("❤️☀️"), {{0, 2}, {2, 2}}},                      // symbols made emoji
        {QStringLiteral("🚀🚀"), {{0, 2}, {2, 2}}},                               // side by side
        {QStringLiteral("x\u200D👍"), {{2, 2}}},                                 // a joiner after text
    };
    for (const Case& c : cases) {
        QList<QPair<int, int>> found;
        for (const EmojiImages::Run& r : EmojiImages::find(c.text))
            found.append({r.start, r.length});
        EXPECT_EQ(found, c.runs) << c.text.toStdString();
    }
}

namespace {

// The box of a picture's colourful pixels.
QRect colourBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).hsvSaturation() > 120)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// An emoji is drawn from a kept picture, pixel for pixel as the text engine
// would draw it, and lines wrap around it as they would.
TEST(Label, EmojiAreDrawnFromKeptPicturesWhereTheTextPutsThem)
{
    const QFont f = Font::system(30);
    const QString text = QStringLiteral("财经😀好");
    Label l;
    l.setFont(f);
    l.setTextColor(Qt::black);
    l.setBackgroundColor(Qt::white);
    l.setFrame(QRectF(0, 0, 160, 40));
    l.setText(text);
    const QImage ours = l.grab().toImage();

    // The text engine drawing the text itself, its baseline where the label's is.
    QImage theirs(ours.size(), QImage::Format_ARGB32_Premultiplied);
    theirs.setDevicePixelRatio(ours.devicePixelRatio());
    theirs.fill(Qt::white);
    {
        QTextLayout layout(text, f);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1000);
        layout.endLayout();
        const QFontMetricsF fm(f);
        QPainter p(&theirs);
        p.setPen(Qt::black);
        const double baseline = (40 - fm.height()) / 2 + fm.ascent();
        line.draw(&p, QPointF(0, baseline - line.ascent()));
        EXPECT_NEAR(Label::measure(text, f).width(), std::ceil(line.horizontalAdvance()), 1);
    }
    const QRect a = colourBox(ours), b = colourBox(theirs);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(ours.copy(a), theirs.copy(b));

    // Wrapping: the emoji takes its own width, breaking where the text would.
    const QString line = QStringLiteral("今天的行情😂😂止损设在哪里呢沪深黄金🤔666");
    for (double width : {60.0, 100.0, 150.0}) {
        QTextLayout layout(line, f);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
            tl.setLineWidth(width);
            lines << line.mid(tl.textStart(), tl.textLength());
        }
        layout.endLayout();
        EXPECT_EQ(Label::layoutLines(line, f, width, 0, Label::LineBreak::WordWrap), lines) << width;
    }

    // Another line with the same emoji draws it from the same picture.
    const quint64 drawn = EmojiImages::renderCount();
    Label other;
    other.setFont(f);
    other.setFrame(QRectF(0, 0, 160, 40));
    other.setText(QStringLiteral("看😀"));
    (void)other.grab();
    (void)other.grab();
    EXPECT_EQ(EmojiImages::renderCount(), drawn);
}

TEST(EmojiImages, KeepsABoundedNumber)
{
    const QFont f = Font::system(12);
    for (int i = 0; i < EmojiImages::kKept + 20; ++i)
        EmojiImages::picture(QString::fromUcs4(std::u32string(1, char32_t(0x1F600 + i % 64)).data(), 1), f,
                             QColor::fromRgb(i), 1.0);
    EXPECT_LE(EmojiImages::keptCount(), EmojiImages::kKept);
    EXPECT_GT(EmojiImages::keptCount(), 0);
}

TEST(Label, RichTextIsShownLiterally)
{
    Label l;
    l.setFont(Font::system(14));
    l.setText("<b>bold</b>");
    l.setFrame(QRectF(QPointF(0, 0), l.sizeThatFits({})));
    ASSERT_EQ(l.visibleLines(), QStringList{"<b>bold</b>"});
    // The tags take room: the label is wider than the word alone would be.
    EXPECT_GT(l.frame().width(), Label::measure("bold", Font::system(14)).width() * 2);
}

TEST(Label, MeasuresWrapsAndTruncates)
{
    QFont f = Font::system(16);
    QString text = QStringLiteral("直播财经大咖上线了欢迎大家来看直播财经大咖");
    QSizeF one = Label::measure(text, f);
    QSizeF wrapped = Label::measure(text, f, 100);
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), one.height() * 2);
    EXPECT_EQ(Label::measure("", f), QSizeF(0, 0));

    Label l(text);
    l.setFont(f);
    l.setNumberOfLines(2);
    l.setFrame(QRectF(0, 0, 100, 200));
    QStringList lines = l.visibleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))); // the rest is cut with an ellipsis
    l.setNumberOfLines(0);
    EXPECT_GT(l.visibleLines().size(), 2);
    // sizeThatFits honours the width for multi-line labels.
    EXPECT_EQ(l.sizeThatFits(QSizeF(100, 0)), wrapped);
}

class ImageLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage red(6, 4, QImage::Format_ARGB32);
        red.fill(Qt::red);
        red.save(dir.filePath("dot.png"));
        red.scaled(12, 8).save(dir.filePath("big@2x.png"));
        QDir(dir.path()).mkdir("pack.bundle");
        red.save(dir.filePath("pack.bundle/inner.png"));
        QFile svg(dir.filePath("shape.svg"));
        svg.open(QIODevice::WriteOnly);
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'><rect width='10' height='20' fill='blue'/></svg>");
        svg.close();
        QDir(dir.path()).mkdir("sub");
        red.save(dir.filePath("sub/secret.png"));
        Image::setSearchPaths({dir.path()});
        Image::clearCache();
    }
    void TearDown() override
    {
        Image::setSearchPaths({});
        Image::setPredrawnFolder({}, {});
    }
    QTemporaryDir dir;
};

TEST_F(ImageLookup, FindsPngSvgAndScaledImagesByName)
{
    EXPECT_EQ(Image::named("dot").size(), QSizeF(6, 4));
    EXPECT_EQ(Image::named("dot.png").size(), QSizeF(6, 4));
    EXPECT_EQ(Image::named("big").size(), QSizeF(6, 4)); // @2x: points are half the pixels
    EXPECT_EQ(Image::named("shape").size(), QSizeF(10, 20));
    // A vector picture is drawn at the screen's pixels a point, no finer.
    EXPECT_EQ(Image::named("shape").image().size(), (QSizeF(10, 20) * Screen::scale()).toSize());
    EXPECT_EQ(Image::named("inner", "pack.bundle").size(), QSizeF(6, 4));
    EXPECT_TRUE(Image::named("missing").isNull());
}

TEST_F(ImageLookup, ANameIsLookedUpOnceForItsSearchPaths)
{
    ASSERT_EQ(Image::named("dot").size(), QSizeF(6, 4));
    ASSERT_TRUE(Image::named("later").isNull());
    // Found again without touching the disk: the file has gone by now.
    ASSERT_TRUE(QFile::remove(dir.filePath("dot.png")));
    EXPECT_EQ(Image::named("dot").size(), QSizeF(6, 4));
    EXPECT_EQ(Image::named("inner", "pack.bundle").size(), QSizeF(6, 4));
    EXPECT_TRUE(Image::named("dot", "pack.bundle").isNull()); // the folder is part of the name
    // Other search paths are looked up afresh.
    QTemporaryDir other;
    QImage blue(3, 5, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(other.filePath("dot.png")));
    ASSERT_TRUE(blue.save(other.filePath("later.png")));
    Image::setSearchPaths({other.path()});
    EXPECT_EQ(Image::named("dot").size(), QSizeF(3, 5));
    EXPECT_EQ(Image::named("later").size(), QSizeF(3, 5));
    Image::setSearchPaths({dir.path()});
    EXPECT_TRUE(Image::named("dot").isNull());
}

// A vector picture the build drew at its own size is taken from that file
// when asked for at its own size (here a red stand-in for the blue picture,
// to tell the two apart); any other size, and a drawing older than the
// picture, are drawn from the picture itself.
TEST_F(ImageLookup, APredrawnVectorPictureServesItsOwnSizeOnly)
{
    QTemporaryDir drawn;
    const double scale = Screen::scale();
    QImage red((QSizeF(10, 20) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const QString file = drawn.filePath(QStringLiteral("shape@%1x.png").arg(scale));
    ASSERT_TRUE(red.save(file));
    Image::setPredrawnFolder(dir.path(), drawn.path());
    auto colourOf = [](const Image& image) { return QColor(image.image().pixel(0, 0)); };

    EXPECT_EQ(colourOf(Image::named("shape")), QColor(Qt::red));
    EXPECT_EQ(Image::named("shape").size(), QSizeF(10, 20));
    EXPECT_EQ(colourOf(Image::named("shape", QSizeF(10, 20))), QColor(Qt::red));
    const Image other = Image::named("shape", QSizeF(20, 40));
    EXPECT_EQ(colourOf(other), QColor(Qt::blue));
    EXPECT_EQ(other.image().size(), (QSizeF(20, 40) * scale).toSize());

    // The picture changed after the build drew it.
    QFile png(file);
    ASSERT_TRUE(png.open(QIODevice::ReadWrite));
    ASSERT_TRUE(png.setFileTime(QFileInfo(dir.filePath("shape.svg")).lastModified().addSecs(-60),
                                QFileDevice::FileModificationTime));
    png.close();
    Image::setPredrawnFolder(dir.path(), drawn.path());
    EXPECT_EQ(colourOf(Image::named("shape")), QColor(Qt::blue));
    EXPECT_EQ(colourOf(Image::named("shape", QSizeF(10, 20))), QColor(Qt::blue));
}

// A full-screen vector cover is drawn for the view it fills and not held
// afterwards; small pictures stay cached.
TEST_F(ImageLookup, AFullScreenVectorPictureIsDrawnAtItsViewSizeAndNotKept)
{
    QFile svg(dir.filePath("cover.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='375' height='667'><rect width='375' height='667' fill='navy'/></svg>");
    svg.close();
    const Image shown = Image::named("cover", QSizeF(300, 500));
    EXPECT_EQ(shown.size(), QSizeF(300, 500));
    EXPECT_EQ(shown.image().size(), (QSizeF(300, 500) * Screen::scale()).toSize());
    EXPECT_EQ(Image::named("cover").size(), QSizeF(375, 667));
    EXPECT_NE(Image::named("cover").image().cacheKey(), Image::named("cover").image().cacheKey());
    EXPECT_EQ(Image::named("shape").image().cacheKey(), Image::named("shape").image().cacheKey());
    // A picture that is not a vector one comes as it is.
    EXPECT_EQ(Image::named("dot", QSizeF(60, 40)).size(), QSizeF(6, 4));
}

// When the heap is given back, a kept picture that nothing shows goes (and is
// read again when next asked for); one still held stays.
TEST_F(ImageLookup, PicturesNothingHoldsGoWhenTheHeapIsGivenBack)
{
    testing_support::VirtualClock clock;
    const Image held = Image::named("dot");
    const qint64 heldKey = held.image().cacheKey();
    const qint64 dropped = Image::named("shape").image().cacheKey();
    ASSERT_EQ(Image::named("shape").image().cacheKey(), dropped); // kept until then
    kit::HeapTrim::afterWork();
    kit::Clock::advance(kit::HeapTrim::kSettle + 0.1);
    EXPECT_EQ(Image::named("dot").image().cacheKey(), heldKey);
    const Image again = Image::named("shape");
    EXPECT_NE(again.image().cacheKey(), dropped);
    EXPECT_EQ(again.size(), QSizeF(10, 20));
}

// A large vector picture is drawn off the main thread at the size asked for,
// once for everyone holding it, and goes with its last holder.
TEST_F(ImageLookup, AVectorPictureIsDrawnAsideOnceWhileHeld)
{
    QFile svg(dir.filePath("cover.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='375' height='667'><rect width='375' height='667' fill='navy'/></svg>");
    svg.close();
    const int before = VectorImage::drawingsStarted();
    std::shared_ptr<VectorImage> a = VectorImage::named("cover", QSizeF(300, 500));
    // Not drawn in place: the drawing comes back through the main queue.
    EXPECT_FALSE(a->isReady());
    EXPECT_EQ(VectorImage::named("cover", QSizeF(300, 500)), a);
    std::shared_ptr<VectorImage> smaller = VectorImage::named("cover", QSizeF(150, 250));
    EXPECT_NE(smaller, a);
    EXPECT_EQ(VectorImage::drawingsStarted(), before + 2);

    QObject context;
    Image told;
    a->whenReady(&context, [&](const Image& image) { told = image; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return a->isReady(); }));
    EXPECT_EQ(told, a->image());
    EXPECT_EQ(told.size(), QSizeF(300, 500));
    EXPECT_EQ(told.image().size(), (QSizeF(300, 500) * Screen::scale()).toSize());
    EXPECT_EQ(QColor(told.image().pixel(5, 5)), QColor("navy"));
    // Ready: told at once.
    Image again;
    a->whenReady(&context, [&](const Image& image) { again = image; });
    EXPECT_EQ(again, told);

    // Once let go it is gone, and drawn afresh when next asked for.
    a.reset();
    EXPECT_FALSE(VectorImage::named("cover", QSizeF(300, 500))->isReady());
    EXPECT_EQ(VectorImage::drawingsStarted(), before + 3);

    // Other pictures are there at once.
    struct Case {
        const char* name;
        QSizeF size, shown;
    } cases[] = {{"dot", QSizeF(60, 40), QSizeF(6, 4)}, {"cover", QSizeF(), QSizeF(375, 667)}, {"missing", QSizeF(9, 9), QSizeF()}};
    for (const Case& c : cases) {
        std::shared_ptr<VectorImage> other = VectorImage::named(c.name, c.size);
        EXPECT_TRUE(other->isReady()) << c.name;
        EXPECT_EQ(other->image().size(), c.shown) << c.name;
    }
    EXPECT_EQ(VectorImage::drawingsStarted(), before + 3);
}

// An image view holds the picture it shows and takes it once drawn; a view
// gone before that is not touched.
TEST_F(ImageLookup, AnImageViewShowsAVectorPictureOnceDrawn)
{
    ImageView view;
    std::weak_ptr<VectorImage> shown;
    {
        std::shared_ptr<VectorImage> picture = VectorImage::named("shape", QSizeF(40, 80));
        shown = picture;
        view.setImage(picture);
    }
    EXPECT_TRUE(view.image().isNull());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !view.image().isNull(); }));
    EXPECT_EQ(view.image().size(), QSizeF(40, 80));
    EXPECT_FALSE(shown.expired());
    view.setImage(Image::named("dot"));
    EXPECT_TRUE(shown.expired());
    EXPECT_EQ(view.image().size(), QSizeF(6, 4));

    std::shared_ptr<VectorImage> later = VectorImage::named("shape", QSizeF(20, 40));
    auto* gone = new ImageView;
    gone->setImage(later);
    view.setImage(later);
    delete gone;
    ASSERT_TRUE(testing_support::waitUntil([&] { return later->isReady(); }));
    EXPECT_EQ(view.image().size(), QSizeF(20, 40));
}

TEST_F(ImageLookup, OnlyPlainNamesAreLookedUp)
{
    for (const char* name : {"sub/secret", "sub/secret.png", "../ui/dot", "..", ".", "", "sub\\secret"})
        EXPECT_TRUE(Image::named(name).isNull()) << name;
    EXPECT_TRUE(Image::named("inner", "../pack.bundle").isNull());
    EXPECT_TRUE(Image::named("secret", "sub/..").isNull());
}

TEST(Image, TemplateImagesTakeTheTintAndOriginalsKeepTheirColours)
{
    Image red = Image::filled(Qt::red, QSizeF(2, 2));
    EXPECT_EQ(red.withRenderingMode(Image::RenderingMode::Template).rendered(Qt::blue).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(red.withRenderingMode(Image::RenderingMode::Original).rendered(Qt::blue, true).pixelColor(0, 0),
              QColor(Qt::red));
    EXPECT_EQ(red.rendered(Qt::blue, true).pixelColor(0, 0), QColor(Qt::blue)); // automatic as template
    EXPECT_EQ(red.rendered(Qt::blue, false).pixelColor(0, 0), QColor(Qt::red));
}

TEST(Image, StretchableKeepsTheCapsAndStretchesTheCentre)
{
    QImage src(15, 9, QImage::Format_ARGB32);
    src.fill(Qt::blue);
    for (int y = 0; y < 9; ++y)
        src.setPixelColor(7, y, Qt::red); // the stretching column
    Image img = Image(src).stretchable(7, 4);
    EXPECT_EQ(img.capInsets(), QMarginsF(7, 4, 7, 4));
    QImage out(45, 9, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    img.draw(p, QRectF(0, 0, 45, 9));
    p.end();
    EXPECT_EQ(out.pixelColor(3, 4), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(22, 4), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(41, 4), QColor(Qt::blue));
}

TEST(ImageView, ContentModesPlaceTheImage)
{
    QSizeF s(20, 10);
    QRectF b(0, 0, 40, 40);
    EXPECT_EQ(ImageView::imageRect(ImageView::ContentMode::ScaleToFill, s, b), b);
    EXPECT_EQ(ImageView::imageRect(ImageView::ContentMode::AspectFit, s, b), QRectF(0, 10, 40, 20));
    EXPECT_EQ(ImageView::imageRect(ImageView::ContentMode::AspectFill, s, b), QRectF(-20, 0, 80, 40));
    EXPECT_EQ(ImageView::imageRect(ImageView::ContentMode::Center, s, b), QRectF(10, 15, 20, 10));
}

TEST(Snapshot, RendersASampleComposition)
{
    View root(QRectF(0, 0, 240, 160));
    root.setBackgroundColor(QColor(255, 255, 255));
    auto* title = new Label(QStringLiteral("看财经大咖上Veltora直播"));
    title->setFont(Font::bold(16));
    title->setTextColor(QColor(58, 88, 153));
    title->setFrame(QRectF(10, 10, 220, 24));
    root.addSubview(title);
    auto* button = new Button;
    button->setTitle(QStringLiteral("送出"));
    button->setBackgroundImage(Image::filled(QColor(58, 88, 153)));
    button->setCornerRadius(6);
    button->setClipsToBounds(true);
    button->setFrame(QRectF(10, 50, 100, 36));
    root.addSubview(button);
    QImage art(40, 40, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 60, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.end();
    auto* image = new ImageView(Image(art));
    image->setFrame(QRectF(130, 50, 80, 40));
    image->setContentMode(ImageView::ContentMode::AspectFit);
    root.addSubview(image);
    auto* faded = new Label(QStringLiteral("半透明 50%"));
    faded->setAlpha(0.5);
    faded->setFrame(QRectF(10, 100, 220, 24));
    root.addSubview(faded);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("ui-sample.png");
    ASSERT_TRUE(Snapshot::writePng(&root, path));
    QImage shot(path);
    ASSERT_EQ(shot.size(), QSize(240, 160));
    EXPECT_EQ(shot.pixelColor(60, 55), QColor(58, 88, 153));  // button background
    EXPECT_EQ(shot.pixelColor(170, 70), QColor(230, 60, 80)); // image centre
    EXPECT_EQ(shot.pixelColor(235, 155), QColor(255, 255, 255));
}
