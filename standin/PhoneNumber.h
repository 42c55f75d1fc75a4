#pragma once

#include <QString>

namespace standin {

// Mobile numbers as the stand-in keeps them. Every limit, code, lookup and
// account goes by one form of a number, its eleven ASCII digits
// ("13800000001"), so that one number written several ways is still one
// number: the same limits and the same account whatever the form.
class PhoneNumber {
public:
    // The one form of a mainland mobile number written in ASCII digits, as
    // is or after a country prefix ("+86", "0086", "86") or a trunk "0";
    // empty for anything else: other lengths, separators, and digits of any
    // other script (full-width "１３８…", Arabic-Indic, ...), which look like
    // a number but are none.
    static QString canonical(const QString& text);

    // Whether the text holds a digit that is not ASCII 0-9: a look-alike of
    // a number, refused wherever a number or a username is read.
    static bool hasForeignDigits(const QString& text);
};

} // namespace standin
