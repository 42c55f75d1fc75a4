#include "standin/PhoneNumber.h"

namespace standin {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

QString PhoneNumber::canonical(const QString& text)
{
    QString digits = text;
    if (digits.startsWith(QLatin1String("+86")))
        digits.remove(0, 3);
    else if (digits.startsWith(QLatin1String("0086")))
        digits.remove(0, 4);
    else if (digits.size() == 13 && digits.startsWith(QLatin1String("86")))
        digits.remove(0, 2);
    else if (digits.size() == 12 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() != 11 || digits.front() != QLatin1Char('1'))
        return {};
    for (QChar c : std::as_const(digits))
        if (!isAsciiDigit(c))
            return {};
    return digits;
}

bool PhoneNumber::hasForeignDigits(const QString& text)
{
    // By code point: digits beyond the basic plane come as surrogate pairs.
    // Any numeric character counts (circled, superscript, ...), not only
    // decimal digits.
    for (char32_t c : text.toUcs4())
        if (QChar::isNumber(c) && !(c >= U'0' && c <= U'9'))
            return true;
    return false;
}

} // namespace standin
