#pragma once

#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/RichText.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit {
class Label;
}

// Chat text with pictures: every code such as "[微笑]" or "[pt看多]" in a
// line becomes a small moving picture named by the property list
// "emotionImage" (strip codes, with "[pt", a wide one); a code the list does
// not know shows the fallback picture of the web (AppConfig::
// chatFaceFallbackUrl, through DownloadImage's file cache). The one shipped
// with the application stands in, at its own size, and the web's takes its
// place in the same view when it comes (from its file or from the web).
// The rest stays plain text in the 20-point system font: nothing in the line
// is read as markup.
class DealMessage {
public:
    static kit::RichText dealTheMessage(const QString& text);
    // The cache file of a picture URL: Documents/<Base64 of the URL>, in the
    // alphabet that never makes "/" part of a file name.
    static QString getDownloadImagePath(const QString& url);
    // The codes found in a text, in order, with their positions.
    struct Code {
        QString text;
        int position = 0;
    };
    static QList<Code> codes(const QString& text);
};

// The data of a web resource through a file cache in the Documents folder:
// one file per URL, named by DealMessage::getDownloadImagePath, never
// expired. The picture of a code the emoticon list does not know comes from
// the web once and from its file after that.
class DownloadImage {
public:
    using Arrived = std::function<void(const QByteArray& data)>;
    // The resource at url, handed to `arrived` on the main thread while
    // `context` lives (always, without a context). From its cache file when
    // that is a regular file of at most a picture's bound with something in
    // it, read on a worker (then nothing is downloaded). Otherwise, while
    // somebody waits for it, the resource is downloaded through the kit's picture client (off the main
    // thread, bounded in bytes and time; only a picture is taken), written to
    // the cache file atomically (only in place of nothing or of a regular
    // file) and handed on. A failed download writes nothing, and a later call
    // tries again (once the picture client asks again for a picture that
    // failed). Main thread.
    static void customDataWithContentsOfURL(const QString& url, QObject* context, Arrived arrived);
};

// A chat row: a level badge, the nickname and the rich text.
class ChatCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit ChatCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    kit::RichLabel* chatLabel() const { return chatLabel_; }
    kit::Label* nickNameLabel();
    kit::Image image() const { return image_; }
    void setImage(const kit::Image& image) { image_ = image; }

    void setTheTextWithData(const kit::RichText& text, const QString& nickName, const QString& gradeid);

private:
    QPointer<kit::RichLabel> chatLabel_;
    QPointer<kit::Label> nickNameLabel_;
    kit::Image image_;
};
