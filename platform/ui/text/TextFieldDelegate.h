#pragma once

#include <QString>

namespace kit {

class TextField;

// What a text field asks of and reports to its delegate.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) {}
    virtual void textFieldDidEndEditing(TextField*) {}
    // The edit about to happen: `length` characters from `start` become
    // `replacement`. Answering false refuses it and the text stays as it was.
    virtual bool textFieldShouldChangeCharacters(TextField*, int start, int length, const QString& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

} // namespace kit
