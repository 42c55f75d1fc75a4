/*
 * Checks that the placeholder label is shown exactly while the text view is empty, whether the
 * text comes from typed keys or from setText, and that another view's edits do not affect it. The
 * key helper sends a key press straight to the view's inner editor.
 */
#include "common/widgets/BSPlaceholderTextView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

void key(BSPlaceholderTextView& view, int code, const QString& text = {})
{
    // Key code 0 with text inserts that text; Qt::Key_Backspace with no text deletes one
    // character.
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(view.editor(), &press);
}

TEST(BSPlaceholderTextView, PlaceholderShowsExactlyWhileTheViewHoldsNoText)
{
    BSPlaceholderTextView view(QRectF(0, 0, 300, 120));
    view.setPlaceholderText("请输入您的意见");
    view.layoutIfNeeded();
    kit::Label* label = view.placeholderLabel();
    EXPECT_FALSE(label->isViewHidden());
    EXPECT_EQ(label->text(), "请输入您的意见");
    // The label starts at (4, 7), and its width of 292 leaves 4 points on each side of the
    // 300-point view.
    EXPECT_EQ(label->frame().topLeft(), QPointF(4, 7));
    EXPECT_EQ(label->frame().width(), 292);
    EXPECT_EQ(label->font().pixelSize(), 14);

    key(view, 0, "a");
    EXPECT_EQ(view.text(), "a");
    EXPECT_TRUE(label->isViewHidden());
    key(view, Qt::Key_Backspace);
    EXPECT_EQ(view.text(), "");
    EXPECT_FALSE(label->isViewHidden());

    view.setText("from code");
    EXPECT_TRUE(label->isViewHidden());
    view.setText("");
    EXPECT_FALSE(label->isViewHidden());

    // Another text view's change does not touch this one's placeholder.
    BSPlaceholderTextView other;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, "x");
    QApplication::sendEvent(other.editor(), &press);
    EXPECT_FALSE(label->isViewHidden());
}

} // namespace
