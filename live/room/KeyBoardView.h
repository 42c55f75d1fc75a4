#pragma once

#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "common/banners/GrayPageControl.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/text/TextViewDelegate.h"
#include "platform/core/time/TimePoint.h"

namespace kit {
struct KeyboardChange;
}

// A file of the application's resources by its file name ("" when absent).
QString KTBundleFile(const QString& fileName);

// Told after a delete in the input text.
class FaceBoardDelegate {
public:
    virtual ~FaceBoardDelegate() = default;
    virtual void textViewDidChange(kit::TextView* textView) = 0;
};

// The emoji board: four tabs (three sets of emoticon pages read from the
// property lists "_expression_cn1", "_expression_cn6" and "_expression_cn5",
// and one page of seven finance strips), a page control and a delete key. A
// tapped emoticon appends its code to the input text; a tapped strip is sent
// at once through sendCaiTiaoPicture.
class FaceBoard : public kit::View, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 250;
    static constexpr int kPerPage = 28;
    enum Base { FaceBase1 = 10000, FaceBase6 = 10001, FaceBase5 = 10002, StripBase = 20000 };

    explicit FaceBoard(const QRectF& frame, QWidget* parent = nullptr);
    ~FaceBoard() override;

    kit::ScrollView* scroll() const { return scroll_; }
    // The image-dot page control.
    GrayPageControl* facePageControl() const { return facePageControl_; }
    kit::Button* deleteButton() const { return deleteButton_; }
    QList<kit::Button*> menuArray() const;
    const QStringList& caiTiaoArray() const { return caiTiaoArray_; }
    // The three maps as read: image name -> inserted code, in their order.
    const QList<std::pair<QString, QString>>& faceMap1() const { return faceMap1_; }
    const QList<std::pair<QString, QString>>& pbFaceMap() const { return pbFaceMap_; }
    const QList<std::pair<QString, QString>>& xFaceMap() const { return xFaceMap_; }

    kit::TextField* inputTextField() const { return inputTextField_; }
    void setInputTextField(kit::TextField* field) { inputTextField_ = field; }
    kit::TextView* inputTextView() const { return inputTextView_; }
    void setInputTextView(kit::TextView* view) { inputTextView_ = view; }
    void setSendCaiTiaoPicture(std::function<void(const QString&)> fn) { sendCaiTiaoPicture_ = std::move(fn); }
    // Weak: a QObject delegate; it is forgotten when it goes.
    void setDelegate(FaceBoardDelegate* delegate) { delegate_.set(delegate); }

    // Fills the scroll view with one page set (the map is ignored for strips).
    void whichScrollOfFourBtn(int base, int count, const QList<std::pair<QString, QString>>& map);
    // The buttons of the page set shown, in order.
    QList<kit::Button*> pictureButtons() const;

    void fourBtnSwitch(kit::Button* tab);
    void faceButton(kit::Button* button);
    void sendCaiTiao(kit::Button* button);
    void backFace();
    void pageChange();
    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;

    // The text with its last code ("[...]" from the last "[") or else its
    // last whole character taken away.
    static QString deletingLast(const QString& text);

    static QList<std::pair<QString, QString>> readFaceMap(const QString& plistName);

private:
    QStringList caiTiaoArray_;
    QList<std::pair<QString, QString>> faceMap1_, pbFaceMap_, xFaceMap_;
    QList<QPointer<kit::Button>> menuArray_;
    QPointer<kit::ScrollView> scroll_;
    QPointer<GrayPageControl> facePageControl_;
    QPointer<kit::Button> deleteButton_;
    QPointer<kit::TextField> inputTextField_;
    QPointer<kit::TextView> inputTextView_;
    std::function<void(const QString&)> sendCaiTiaoPicture_;
    kit::WeakDelegate<FaceBoardDelegate> delegate_;
};

// What the input bar tells its owner.
class KeyBoardViewDelegate {
public:
    virtual ~KeyBoardViewDelegate() = default;
    virtual void getTheMessage(const QString& text) { Q_UNUSED(text); }
    virtual void theKeyBoardWillShowWithKeyBoardHeight(double height) { Q_UNUSED(height); }
    virtual void theKeyBoardDidHiden() {}
};

// A chat input bar for the bottom of a room screen: an emoticon key, the
// (multi-line) text and an orange "发送" button on a grey 44-point bar that
// rides on the keyboard, which the emoticon key swaps for the emoji board.
// Sends the text to its delegate, then locks the send button for 5 seconds.
// Editing begins with the caret at the end of the text; once editing ends
// the text is not editable until a tap on it (textviewBegainEdit).
//
// It builds its parts into the background view it is given and is not
// shown itself; its owner keeps it (a child QObject is fine). Its parts go
// with it.
class KeyBoardView : public QObject, public kit::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 44;
    static constexpr double kSendLock = 5;

    explicit KeyBoardView(kit::View* backgroundView, QObject* parent = nullptr);
    ~KeyBoardView() override;

    kit::View* toolBar() const { return toolBar_; }
    kit::TextView* textView() const { return textView_; }
    kit::ImageView* keyboardImage() const { return keyboardImage_; }
    kit::Button* keyboardButton() const { return keyboardButton_; }
    kit::Button* sendButton() const { return sendButton_; }
    FaceBoard* faceBoard() const { return faceBoard_; }
    bool isKeyBoardShow() const { return isKeyBoardShow_; }
    // Weak: a QObject delegate; it is forgotten when it goes.
    void setDelegate(KeyBoardViewDelegate* delegate) { delegate_.set(delegate); }
    KeyBoardViewDelegate* delegate() const { return delegate_.get(); }

    void keyboardResignFirstResponder();
    void tapDescription();
    void textviewBegainEdit();
    void faceBoardClick();
    void sendTheMessage(kit::Button* sender = nullptr);

    // kit::TextViewDelegate
    void textViewDidBeginEditing(kit::TextView* textView) override;
    void textViewDidEndEditing(kit::TextView* textView) override;

private:
    void keyboardChanged(const kit::KeyboardChange& change);
    void moveBar(double barY, double boardY);

    QPointer<kit::View> background_;
    QPointer<kit::View> toolBar_;
    QPointer<kit::TextView> textView_;
    QPointer<kit::ImageView> keyboardImage_;
    QPointer<kit::Button> keyboardButton_, sendButton_;
    QPointer<FaceBoard> faceBoard_;
    kit::WeakDelegate<KeyBoardViewDelegate> delegate_;
    bool isKeyBoardShow_ = true;
    std::optional<kit::TimePoint> lockedUntil_; // while the send button counts down
};

// The small white bar above the gift keyboard, with its message button.
class KBView : public kit::View {
    Q_OBJECT
public:
    explicit KBView(const QRectF& frame = {}, QWidget* parent = nullptr);
    kit::Button* voiceBtn() const { return voiceBtn_; }

protected:
    void layoutSubviews() override;

private:
    QPointer<kit::Button> voiceBtn_;
};
