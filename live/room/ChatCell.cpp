/*
 * Turns chat text into rich text with pictures in place of bracketed codes, fetches and caches web
 * pictures, and lays out a chat row. codes finds each code, and dealTheMessage swaps each one for
 * an image view, either a bundled picture from the list or the shipped fallback. For the fallback,
 * DownloadImage then reads the cache file on a worker, returns to the main thread, and either
 * hands the bytes over or downloads them. A downloaded file is written on a worker while its bytes
 * are handed over on the main thread. One shared Waiter carries the callback and its context
 * through every hop.
 */
#include "live/room/ChatCell.h"

#include "common/net/AppConfig.h"
#include "live/room/KeyBoardView.h"
#include "platform/core/threads/WorkerPool.h"
#include "platform/core/data/StoredFile.h"
#include "platform/core/time/MainQueue.h"
#include "platform/net/ImageDownloader.h"
#include "platform/core/data/Folders.h"
#include "platform/core/data/PropertyList.h"
#include "platform/ui/controls/AnimatedImageView.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <sys/stat.h>

namespace {

// The picture for a code the list does not know until the web's has come,
// shipped with the application.
const QString kFallbackPicture = QStringLiteral("face_fallback.gif");

// Who waits for DownloadImage's data, on the main thread.
struct Waiter {
    // Tells "no context given" apart from "context destroyed", since a QPointer alone reads null
    // in both cases.
    bool hasContext = false;
    QPointer<QObject> context;
    DownloadImage::Arrived arrived;

    // Without a context a waiter is never gone, so its callback always runs.
    bool gone() const { return hasContext && !context; }
    void hand(const QByteArray& data) const
    {
        if (arrived && !gone())
            arrived(data);
    }
};

// Through the picture client, which answers on the main thread with the bytes
// as they came; the file is written on a worker, even when nobody waits for
// the picture any more.
void download(const QString& url, const QString& path, const std::shared_ptr<Waiter>& waiter)
{
    kit::ImageDownloader::shared()->download(
        QUrl(url), nullptr, [path, waiter](const kit::ImageDownloader::Result& result) {
            // An empty reply writes no file and calls nobody, so a later call finds no cache file
            // and downloads again.
            if (result.data.isEmpty())
                return;
            kit::WorkerPool::start([path, data = result.data] {
                // Only in place of nothing or of a regular file: QSaveFile
                // would write through a link, over whatever it leads to.
                struct stat st {};
                if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
                    return;
                // QSaveFile writes to a temporary file and renames it only on commit, so a reader
                // never sees half a picture; a short write or a failed commit leaves no file
                // behind.
                QSaveFile out(path);
                if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit())
                    qDebug().noquote() << QStringLiteral("图片存储路径====%1").arg(path);
            });
            // The bytes are handed over at once, without waiting for the worker's write to finish.
            waiter->hand(result.data);
        });
}

// Gives an empty array when the bundle has no such file or it cannot be opened.
QByteArray bundleData(const QString& fileName)
{
    const QString path = KTBundleFile(fileName);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

QList<DealMessage::Code> DealMessage::codes(const QString& text)
{
    // A code is "[" followed by one or more ASCII letters, digits or characters in the given
    // range, then "]". So "[]" and "[a b]" are not codes; in "hi [微笑]!" one code "[微笑]" is found
    // at position 3.
    static const QRegularExpression pattern(QStringLiteral("\\[[0-9a-zA-Z\\x{4e00}-\\x{9fa5}]+\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<Code> out;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(0), int(m.capturedStart(0))});
    }
    return out;
}

kit::RichText DealMessage::dealTheMessage(const QString& text)
{
    // The list maps a code's text, brackets included, to a file name in the bundle; it is read
    // again on every call.
    const QVariantMap list = kit::PropertyList::read(KTBundleFile(QStringLiteral("emotionImage.plist"))).toMap();
    kit::RichText out(text, kit::Font::system(20));
    const QList<Code> found = codes(text);
    // From the last code to the first, so the earlier positions stay valid.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        auto* view = new kit::AnimatedImageView;
        view->setBackgroundColor(Qt::transparent);
        view->setContentMode(kit::ImageView::ContentMode::Center);
        if (list.contains(it->text)) {
            const QString file = list.value(it->text).toString();
            const QStringList parts = file.split(QLatin1Char('.'));
            const QString name = parts.value(0), type = parts.value(1);
            const kit::AnimatedImage picture = kit::AnimatedImage::fromData(bundleData(name + QLatin1Char('.') + type), 2.0);
            // Strip codes are 200 wide and the others 30; both are 30 high.
            view->setFrame(QRectF(0, 0, it->text.contains(QLatin1String("[pt")) ? 200 : 30, 30));
            view->setContentMode(kit::ImageView::ContentMode::AspectFit);
            view->setAnimatedImage(picture);
        } else {
            // The shipped fallback keeps its own size at scale 1.0, where listed pictures use
            // scale 2.0.
            const kit::AnimatedImage picture = kit::AnimatedImage::fromData(bundleData(kFallbackPicture), 1.0);
            view->setFrame(QRectF(QPointF(0, 0), picture.size()));
            view->setAnimatedImage(picture);
            // The view is the context, so data that arrives after the view is destroyed is
            // dropped. Data that does not decode leaves the fallback showing.
            DownloadImage::customDataWithContentsOfURL(AppConfig::chatFaceFallbackUrl(), view,
                                                       [view](const QByteArray& data) {
                                                           const kit::AnimatedImage arrived =
                                                               kit::AnimatedImage::fromData(data, 1.0);
                                                           if (!arrived.isNull())
                                                               view->setAnimatedImage(arrived);
                                                       });
        }
        // The code's characters, counted from its start, become one attachment the size of the
        // view's frame.
        out.replaceRange(it->position, int(it->text.size()), kit::RichText::attachment(view, view->frame().size()));
    }
    qDebug().noquote() << out.plainText();
    return out;
}

QString DealMessage::getDownloadImagePath(const QString& url)
{
    const QByteArray name = url.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
    return kit::Folders::documents() + QLatin1Char('/') + QString::fromLatin1(name);
}

void DownloadImage::customDataWithContentsOfURL(const QString& url, QObject* context, Arrived arrived)
{
    // The waiter is shared by the worker, the main-thread hop and the download callback, and lives
    // until the last of them lets go.
    auto waiter = std::make_shared<Waiter>(Waiter{context != nullptr, context, std::move(arrived)});
    const QString path = DealMessage::getDownloadImagePath(url);
    // The cache file is read on a worker, as a stored file: a FIFO, a device
    // or a file far past a picture's bound in its place is never read, and
    // counts as missing.
    kit::WorkerPool::start([url, path, waiter] {
        const kit::StoredFile::Contents cached = kit::StoredFile::read(path, kit::ImageDownloader::kMaxPictureBytes);
        kit::MainQueue::async([url, path, waiter, cached] {
            // Checked before anything else, so a context destroyed meanwhile also stops the
            // download.
            if (waiter->gone())
                return;
            // An empty cache file counts as missing and is downloaded again.
            if (cached.state == kit::StoredFile::State::Read && !cached.bytes.isEmpty()) {
                qDebug() << "从本地取出来的图片";
                waiter->hand(cached.bytes);
            } else {
                download(url, path, waiter);
            }
        });
    });
}

ChatCell::ChatCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    auto* label = new kit::RichLabel;
    label->setNumberOfLines(0);
    contentView()->addSubview(label);
    chatLabel_ = label;
}

// Created once, on first use, and added to the cell itself rather than its content view.
kit::Label* ChatCell::nickNameLabel()
{
    if (!nickNameLabel_) {
        auto* l = new kit::Label;
        l->setTextColor(QColor::fromRgbF(1.0, 0.8, 0.2, 1.0));
        l->setTextAlignment(Qt::AlignLeft);
        l->setFont(kit::Font::bold(13));
        l->setBackgroundColor(Qt::transparent);
        addSubview(l);
        nickNameLabel_ = l;
    }
    return nickNameLabel_;
}

void ChatCell::setTheTextWithData(const kit::RichText& text, const QString& nickName, const QString& gradeid)
{
    const double w = kit::Screen::mainSize().width();
    // Each call adds a badge; the earlier ones stay beneath.
    auto* badge = new kit::ImageView(kit::Image::named(QStringLiteral("rank_%1").arg(gradeid)));
    badge->setFrame(QRectF(10, 0, 25, 25));
    contentView()->addSubview(badge);

    kit::Label* nick = nickNameLabel();
    nick->setText(nickName);
    nick->sizeToFit();
    // Centred in the 25-point row: a label 15 high goes at y 5.
    nick->setFrame(QRectF(40, (25 - nick->frame().height()) / 2, nick->frame().width(), nick->frame().height()));
    const double x = nick->frame().right() + 5;

    chatLabel_->setAttributedText(text);
    // Measured at a wrap width 15 narrower than the label's frame. On a 375-wide screen with the
    // nickname ending at 100, x is 105, the text wraps at 255 and the frame is 270 wide.
    const double b = text.boundingSize(w - x - 15).height();
    // Text taller than 25 is raised by a fifth of its height (50 high gives y −10); shorter text
    // is centred (17 high gives y 4).
    chatLabel_->setFrame(QRectF(x, b > 25 ? -0.2 * b : (25 - b) / 2, w - x, b));
    chatLabel_->setFont(kit::Font::bold(15));
}
