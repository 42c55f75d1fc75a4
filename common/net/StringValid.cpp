#include "common/net/StringValid.h"

#include <QRegularExpression>

bool StringValid::isChinese(const QString& text)
{
    // Compiled once; the anchors and + make empty text and "中a" fail, while "中文" passes.
    static const QRegularExpression re(QStringLiteral("(^[\\x{4E00}-\\x{9FA5}]+$)"));
    return re.match(text).hasMatch();
}
