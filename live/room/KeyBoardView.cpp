/*
 * Builds the room's chat input: a bottom bar with an emoji toggle, a text view and a send button,
 * plus an emoji board kept just below the screen. KeyBoardView places the bar and the board in the
 * background view. It slides them in 0.25-second animations when the system keyboard shows or the
 * emoji toggle is tapped, and it reports heights and sent text to its delegate. FaceBoard fills a
 * paged scroll view with picture buttons, each carrying a code text. A tap appends the code to the
 * shared text view, or, on the strip tab, hands it to the send-strip callback. isKeyBoardShow_
 * decides what the emoji toggle does next: true opens the board, false starts typing. KBView is a
 * white bar with one button pinned to its lower left.
 */
#include "live/room/KeyBoardView.h"

#include "common/helpers/AttachedValues.h"
#include "common/helpers/ButtonCountdown.h"
#include "platform/core/time/Clock.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/PropertyList.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/text/TextField.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <algorithm>

QString KTBundleFile(const QString& fileName)
{
    // A name that isPlainName rejects is not looked up at all and comes back empty, just like a
    // file that is not found.
    if (!kit::Image::isPlainName(fileName))
        return {};
    // The search paths are tried in order, and the first directory that holds the file wins.
    for (const QString& dir : kit::Image::searchPaths()) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// ---- the emoji board -------------------------------------------------------------

QList<std::pair<QString, QString>> FaceBoard::readFaceMap(const QString& plistName)
{
    QList<std::pair<QString, QString>> out;
    const QString path = KTBundleFile(plistName + QStringLiteral(".plist"));
    // A missing plist gives an empty list, so that tab's buttons are laid out but carry no image
    // and no code.
    if (path.isEmpty())
        return out;
    // QVariantMap iterates in sorted key order, so the buttons follow the sorted keys, not the
    // order in the plist. Each key becomes a button's image name and its value becomes the code
    // text.
    const QVariantMap map = kit::PropertyList::read(path).toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        out.append({it.key(), it.value().toString()});
    return out;
}

FaceBoard::FaceBoard(const QRectF& frame, QWidget* parent)
    : kit::View(parent)
{
    setFrame(frame);
    setBackgroundColor(QColor(244, 244, 244));
    // Strip button i takes entry i - 1 of this list as its code, and there are exactly seven strip
    // buttons.
    caiTiaoArray_ = {QStringLiteral("[pt顶一个]"), QStringLiteral("[pt赞一个]"), QStringLiteral("[pt掌声]"),
                     QStringLiteral("[pt鲜花]"),   QStringLiteral("[pt看多]"),   QStringLiteral("[pt看空]"),
                     QStringLiteral("[pt盘整]")};
    faceMap1_ = readFaceMap(QStringLiteral("_expression_cn1"));
    pbFaceMap_ = readFaceMap(QStringLiteral("_expression_cn5"));
    xFaceMap_ = readFaceMap(QStringLiteral("_expression_cn6"));

    const double w = kit::Screen::mainSize().width();
    // Four tabs, each a quarter of the screen width, sit at y 210, below the 190-high scroll and
    // the page dots at 190 to 210. Their tags 3000 to 3003 are what fourBtnSwitch switches on.
    for (int i = 0; i < 4; ++i) {
        auto* tab = new kit::Button(kit::Button::Type::Custom);
        tab->setBackgroundImage(kit::Image::named(QStringLiteral("btn%1").arg(i)), kit::Control::Normal);
        tab->setBackgroundImage(kit::Image::named(QStringLiteral("select%1").arg(i)), kit::Control::Selected);
        tab->setFrame(QRectF(w / 4 * i, 210, w / 4, 40));
        tab->setTag(3000 + i);
        tab->addAction(this, kit::Control::TouchUpInside,
                       [this](kit::Control* c) { fourBtnSwitch(qobject_cast<kit::Button*>(c)); });
        addSubview(tab);
        menuArray_.append(tab);
    }
    // The first tab starts selected, matching the FaceBase1 page filled at the end of the
    // constructor.
    menuArray_.first()->setSelected(true);

    auto* scroll = new kit::ScrollView(QRectF(0, 0, w, 190));
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    // With the board as delegate, scrollViewDidEndDecelerating keeps the dots in step with a
    // swipe.
    scroll->setDelegate(this);
    addSubview(scroll);
    scroll_ = scroll;

    auto* pages = new GrayPageControl(QRectF((w - 100) / 2, 190, 100, 20));
    pages->addAction(this, kit::Control::ValueChanged, [this](kit::Control*) { pageChange(); });
    pages->setNumberOfPages(2);
    pages->setCurrentPage(0);
    addSubview(pages);
    facePageControl_ = pages;

    auto* del = new kit::Button(kit::Button::Type::Custom);
    del->setImage(kit::Image::named(QStringLiteral("del_emoji_normal")), kit::Control::Normal);
    del->setImage(kit::Image::named(QStringLiteral("del_emoji_select")), kit::Control::Selected);
    del->setFrame(QRectF(w - 48, 182, 38, 28));
    del->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { backFace(); });
    addSubview(del);
    deleteButton_ = del;

    whichScrollOfFourBtn(FaceBase1, 54, faceMap1_);
}

FaceBoard::~FaceBoard() = default;

// The QPointers are copied out as raw pointers, so a tab that has already been destroyed shows up
// as null.
QList<kit::Button*> FaceBoard::menuArray() const
{
    QList<kit::Button*> out;
    for (const auto& b : menuArray_)
        out.append(b);
    return out;
}

void FaceBoard::whichScrollOfFourBtn(int base, int count, const QList<std::pair<QString, QString>>& map)
{
    if (!scroll_)
        return;
    const double w = kit::Screen::mainSize().width();
    scroll_->setTag(base);
    // The content is count / kPerPage + 1 screen widths wide (integer division). Resetting the
    // offset makes a tab switch start on its first page.
    scroll_->setContentSize(QSizeF((count / kPerPage + 1) * w, 190));
    scroll_->setContentOffset(QPointF(0, 0));
    for (int i = 1; i <= count; ++i) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        // The tags base + 1000 + i let pictureButtons put the buttons back in their creation
        // order.
        b->setTag(base + 1000 + i);
        if (base == StripBase) {
            const double s = w / 2;
            // The strip buttons go into two half-width columns: an odd i lands on the left, an
            // even i on the right, and rows are 40 apart. For example, i 3 is at x 10, y 60, and i
            // 4 is at x w/2 + 10, y 60.
            b->setFrame(QRectF(((i + 1) % 2) * s + 10, ((i - 1) / 2) * 40 + 20, s - 20, 20));
            b->setImage(kit::Image::named(QStringLiteral("%1.gif").arg(i)), kit::Control::Normal);
            AttachedValues::setBtnBGImageName(b, caiTiaoArray_.value(i - 1));
            b->addAction(this, kit::Control::TouchUpInside,
                         [this](kit::Control* c) { sendCaiTiao(qobject_cast<kit::Button*>(c)); });
        } else {
            // k is split into page p, slot c on that page, row r and column q (7 columns). f
            // scales the 44-point cell to the screen width, and inset centres a 30*f button in it.
            // Rows, however, step a fixed 44. For example, k 0 at f 1 is at 13,15 and is 30 x 30.
            const int k = i - 1, p = k / kPerPage, c = k % kPerPage, r = c / 7, q = c % 7;
            const double f = w / 320;
            const double inset = (44 * f - 30 * f) / 2;
            b->setFrame(QRectF(q * 44 * f + 6 + p * w + inset, r * 44 + 8 + inset, 30 * f, 30 * f));
            // A shorter list leaves the rest of its page set empty.
            if (k < map.size()) {
                b->setImage(kit::Image::named(map.at(k).first), kit::Control::Normal);
                AttachedValues::setBtnBGImageName(b, map.at(k).second);
            }
            b->addAction(this, kit::Control::TouchUpInside,
                         [this](kit::Control* c2) { faceButton(qobject_cast<kit::Button*>(c2)); });
        }
        scroll_->addSubview(b);
    }
}

QList<kit::Button*> FaceBoard::pictureButtons() const
{
    QList<kit::Button*> out;
    if (!scroll_)
        return out;
    // Every Button that is a child of the scroll counts, whichever tab made it; sorting by tag
    // restores page order.
    for (kit::View* v : scroll_->subviews())
        if (auto* b = qobject_cast<kit::Button*>(v))
            out.append(b);
    std::sort(out.begin(), out.end(), [](kit::Button* a, kit::Button* b) { return a->tag() < b->tag(); });
    return out;
}

void FaceBoard::fourBtnSwitch(kit::Button* tab)
{
    if (!tab || !scroll_)
        return;
    for (const auto& b : menuArray_)
        if (b)
            b->setSelected(false);
    tab->setSelected(true);
    // removeFromSuperview takes the old page off at once, so the new buttons are not mixed with
    // it; deletion waits for the event loop.
    for (kit::Button* b : pictureButtons()) {
        b->removeFromSuperview();
        b->deleteLater();
    }
    // The face tabs get two dots; the strip tab's seven buttons fit on one page.
    int pages = 2;
    switch (tab->tag()) {
    case 3000:
        whichScrollOfFourBtn(FaceBase1, 43, faceMap1_);
        break;
    case 3001:
        whichScrollOfFourBtn(StripBase, 7, {});
        pages = 1;
        break;
    case 3002:
        whichScrollOfFourBtn(FaceBase6, 43, xFaceMap_);
        break;
    case 3003:
        whichScrollOfFourBtn(FaceBase5, 54, pbFaceMap_);
        break;
    // An unknown tag still leaves the tab selected and the scroll emptied, but the dots are not
    // touched.
    default:
        return;
    }
    if (facePageControl_) {
        facePageControl_->setNumberOfPages(pages);
        facePageControl_->setCurrentPage(0);
    }
}

void FaceBoard::faceButton(kit::Button* button)
{
    if (!button)
        return;
    // The code attached when the button was laid out is the text added; a button left blank on a
    // short list adds its empty code.
    const QString code = AttachedValues::btnBGImageName(button);
    qDebug().noquote() << code;
    // Appended at the end, wherever the caret stands.
    if (inputTextView_)
        inputTextView_->setText(inputTextView_->text() + code);
}

void FaceBoard::sendCaiTiao(kit::Button* button)
{
    // A strip is sent straight through the callback and never enters the text; without a callback
    // the tap does nothing.
    if (button && sendCaiTiaoPicture_)
        sendCaiTiaoPicture_(AttachedValues::btnBGImageName(button));
}

QString FaceBoard::deletingLast(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Everything from the last '[' onward is cut, whether or not it is closed. For example,
    // "ab[pt掌声]" becomes "ab".
    const qsizetype bracket = text.lastIndexOf(QLatin1Char('['));
    if (bracket >= 0)
        return text.left(bracket);
    // The last whole character as the reader sees it: never half of a
    // surrogate pair, a flag or a character with its combining marks.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // The previous grapheme boundary from the end marks where the last visible character starts.
    // For example, "cafe" followed by a combining acute loses both code units and becomes "caf"; a
    // result below zero means no boundary was found and empties the text.
    const qsizetype start = finder.toPreviousBoundary();
    return text.left(start < 0 ? 0 : start);
}

void FaceBoard::backFace()
{
    // When both a text view and a field are set, the text is read from the view, and the result is
    // written to both.
    const QString text = inputTextView_ ? inputTextView_->text() : inputTextField_ ? inputTextField_->text() : QString();
    if (text.isEmpty())
        return;
    const QString result = deletingLast(text);
    if (inputTextField_)
        inputTextField_->setText(result);
    if (inputTextView_) {
        inputTextView_->setText(result);
        // The delegate is told explicitly so it can react to a change it did not type.
        if (auto* d = delegate_.get())
            d->textViewDidChange(inputTextView_);
    }
}

void FaceBoard::pageChange()
{
    if (!scroll_ || !facePageControl_)
        return;
    // The dots are redrawn first; the scroll then animates to page times screen width.
    facePageControl_->updateDots();
    const double w = kit::Screen::mainSize().width();
    scroll_->setContentOffset(QPointF(facePageControl_->currentPage() * w, 0), true);
}

void FaceBoard::scrollViewDidEndDecelerating(kit::ScrollView* scrollView)
{
    qDebug().noquote() << QStringLiteral("----%1").arg(scrollView->tag());
    if (!facePageControl_)
        return;
    const double w = kit::Screen::mainSize().width();
    // The page comes from the offset divided by the width and truncated. For example, an offset of
    // 375 on a 375-wide screen gives page 1.
    facePageControl_->setCurrentPage(int(scrollView->contentOffset().x() / w));
}

// ---- the input bar -----------------------------------------------------------------

KeyBoardView::KeyBoardView(kit::View* background, QObject* parent)
    : QObject(parent)
    , background_(background)
{
    const double w = kit::Screen::mainSize().width(), h = kit::Screen::mainSize().height();
    // The bar starts at the bottom of the screen, kBarHeight high.
    auto* bar = new kit::View(QRectF(0, h - kBarHeight, w, kBarHeight));
    bar->setBackgroundColor(kit::Color::gray());
    toolBar_ = bar;

    // The text view fills the space between the 40-wide emoji toggle and the send button at w -
    // 75.
    auto* text = new kit::TextView(QRectF(41, 6, w - 126, 32));
    text->setCornerRadius(6);
    text->setClipsToBounds(true);
    text->setBackgroundColor(Qt::white);
    text->setFont(kit::Font::system(16));
    text->setDelegate(this);
    bar->addSubview(text);
    textView_ = text;

    auto* icon = new kit::ImageView(kit::Image::named(QStringLiteral("icon-biaoqing")));
    icon->setFrame(QRectF(10, 12, 21, 20));
    bar->addSubview(icon);
    keyboardImage_ = icon;

    // The icon is only a picture; this clear 40 x 44 button over it takes the taps.
    auto* key = new kit::Button(kit::Button::Type::Custom);
    key->setFrame(QRectF(0, 0, 40, 44));
    key->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { faceBoardClick(); });
    bar->addSubview(key);
    keyboardButton_ = key;

    auto* send = new kit::Button(kit::Button::Type::Custom);
    send->setFrame(QRectF(w - 75, 7, 65, 30));
    send->setClipsToBounds(true);
    send->setCornerRadius(5);
    send->setBackgroundColor(kit::Color::orange());
    send->setTitle(QStringLiteral("发送"));
    send->addAction(this, kit::Control::TouchUpInside,
                    [this](kit::Control* c) { sendTheMessage(qobject_cast<kit::Button*>(c)); });
    bar->addSubview(send);
    sendButton_ = send;

    // The board starts at y h, just below the visible screen, until faceBoardClick raises it.
    auto* board = new FaceBoard(QRectF(0, h, w, FaceBoard::kHeight));
    board->setInputTextView(text);
    // Guarded by this, so a strip picked after the bar is gone reaches no delegate.
    board->setSendCaiTiaoPicture(kit::guard(this, [this](const QString& strip) {
        if (delegate_)
            delegate_->getTheMessage(strip);
    }));
    faceBoard_ = board;
    // Without a background, the bar and board are in no view, but the destructor still deletes
    // them.
    if (background) {
        background->addSubview(bar);
        background->addSubview(board);
    }

    // A tap on the text starts typing (the editor inside takes the touches).
    new kit::TapRecognizer(text->editor()->viewport(), kit::guard(this, [this](const QPointF&) { tapDescription(); }));

    // Observed while the bar lives.
    kit::Keyboard::shared()->observe(this, [this](const kit::KeyboardChange& c) { keyboardChanged(c); });
}

KeyBoardView::~KeyBoardView()
{
    // The keyboard observer is removed first, so no keyboard change reaches a bar that is being
    // destroyed.
    kit::Keyboard::shared()->removeAll(this);
    // The parts built into the background go with the bar.
    for (kit::View* v : {static_cast<kit::View*>(toolBar_.data()), static_cast<kit::View*>(faceBoard_.data())})
        if (v) {
            v->removeFromSuperview();
            v->deleteLater();
        }
}

void KeyBoardView::moveBar(double barY, double boardY)
{
    // A negative y leaves that view where it is. The QPointer copies let the animation skip a view
    // that was deleted before it ran.
    const double w = kit::Screen::mainSize().width();
    QPointer<kit::View> bar(toolBar_);
    QPointer<FaceBoard> board(faceBoard_);
    kit::Animation::animate(0.25, [bar, board, barY, boardY, w] {
        if (bar && barY >= 0)
            bar->setFrame(QRectF(0, barY, w, kBarHeight));
        if (board && boardY >= 0)
            board->setFrame(QRectF(0, boardY, w, FaceBoard::kHeight));
    }, {}, this);
}

void KeyBoardView::tapDescription() { textviewBegainEdit(); }

void KeyBoardView::textviewBegainEdit()
{
    if (!textView_)
        return;
    // The text view is made editable only here, and textViewDidEndEditing makes it read-only
    // again, so typing always goes through this path.
    textView_->setEditable(true);
    textView_->becomeFirstResponder();
    // Only the board is sent below the screen; the bar waits for keyboardChanged, which knows the
    // keyboard height.
    moveBar(-1, kit::Screen::mainSize().height());
}

void KeyBoardView::keyboardChanged(const kit::KeyboardChange& change)
{
    // Only a WillShow for this text view counts; keyboards raised by other inputs move nothing.
    if (change.kind != kit::KeyboardChange::WillShow || !textView_ || !textView_->isFirstResponder())
        return;
    isKeyBoardShow_ = true;
    const double h = kit::Screen::mainSize().height();
    // The bar's top becomes h - k - kBarHeight. For example, with h 667 and a 258-high keyboard,
    // it sits kBarHeight above 409. The same y is stored as the bar's attached view height.
    const double k = change.endFrame.height();
    if (toolBar_)
        AttachedValues::setViewHeight(toolBar_, float(h - k - kBarHeight));
    moveBar(h - k - kBarHeight, -1);
    if (auto* d = delegate_.get())
        d->theKeyBoardWillShowWithKeyBoardHeight(k);
}

void KeyBoardView::faceBoardClick()
{
    // When the flag was false, the tap starts typing and the flag becomes true. When it was true,
    // the tap hides the keyboard, raises the board and clears the flag.
    const bool old = isKeyBoardShow_;
    isKeyBoardShow_ = !isKeyBoardShow_;
    if (!old) {
        textviewBegainEdit();
        return;
    }
    qDebug() << "resignFirstResponder";
    if (textView_)
        textView_->resignFirstResponder();
    const double h = kit::Screen::mainSize().height();
    if (toolBar_)
        AttachedValues::setViewHeight(toolBar_, h - FaceBoard::kHeight - kBarHeight);
    // The board sits at h - FaceBoard::kHeight, with the bar stacked right above it; the delegate
    // is given the board height in place of a keyboard height.
    moveBar(h - FaceBoard::kHeight - kBarHeight, h - FaceBoard::kHeight);
    if (auto* d = delegate_.get())
        d->theKeyBoardWillShowWithKeyBoardHeight(FaceBoard::kHeight);
    // The last line stays in view above the board.
    if (textView_)
        textView_->scrollToLastLine();
}

void KeyBoardView::textViewDidBeginEditing(kit::TextView* textView)
{
    // Editing goes on at the end, wherever emoticons left the caret.
    textView->setSelectedRange(int(textView->text().size()), 0);
}

// Once editing ends the text view is read-only again, so a later tap must go through
// tapDescription.
void KeyBoardView::textViewDidEndEditing(kit::TextView* textView) { textView->setEditable(false); }

void KeyBoardView::sendTheMessage(kit::Button* sender)
{
    // Empty text sends nothing and sets no lock.
    if (!textView_ || textView_->text().isEmpty())
        return;
    // Nothing goes out while the send button counts down.
    kit::Button* button = sender ? sender : sendButton_.data();
    // lockedUntil_ is empty before the first send; after that, a send before the time stored there
    // is refused.
    if (lockedUntil_ && kit::Clock::now() < *lockedUntil_)
        return;
    // The lock is set before the text goes out, and the button countdown at the end shows the same
    // kSendLock span.
    lockedUntil_ = kit::Clock::now() + kSendLock;
    const QString text = textView_->text();
    // The keyboard is put away before the delegate gets the text; the field is cleared only after
    // the delegate has it.
    keyboardResignFirstResponder();
    qDebug().noquote() << text;
    if (auto* d = delegate_.get())
        d->getTheMessage(text);
    if (textView_)
        textView_->setText(QString());
    if (button)
        ButtonCountdown::startWithTimeInterval(button, kSendLock);
}

void KeyBoardView::keyboardResignFirstResponder()
{
    if (textView_)
        textView_->resignFirstResponder();
    // The flag is set to true so that the next emoji tap opens the board instead of the keyboard.
    isKeyBoardShow_ = true;
    const double h = kit::Screen::mainSize().height();
    if (toolBar_)
        AttachedValues::setViewHeight(toolBar_, h - kBarHeight);
    // The bar goes back to the bottom, and the board goes to y h, just off screen.
    moveBar(h - kBarHeight, h);
    if (auto* d = delegate_.get())
        d->theKeyBoardDidHiden();
}

// ---- the gift keyboard's bar ----------------------------------------------------------

KBView::KBView(const QRectF& frame, QWidget* parent)
    : kit::View(parent)
{
    setFrame(frame);
    setBackgroundColor(Qt::white);
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setBackgroundColor(Qt::white);
    b->setImage(kit::Image::named(QStringLiteral("anchor_sendMsg")), kit::Control::Normal);
    addSubview(b);
    voiceBtn_ = b;
    // Called directly so the button has its frame before the first layout pass.
    layoutSubviews();
}

void KBView::layoutSubviews()
{
    // 5 points from the left edge, 5 above the bottom, 40 x 40.
    if (voiceBtn_)
        voiceBtn_->setFrame(QRectF(5, bounds().height() - 5 - 40, 40, 40));
}
