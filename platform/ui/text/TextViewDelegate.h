#pragma once

namespace kit {

class TextView;

// What a text view reports to its delegate.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual void textViewDidBeginEditing(TextView*) {}
    virtual void textViewDidEndEditing(TextView*) {}
    // The user changed the text (text set in code is not reported).
    virtual void textViewDidChange(TextView*) {}
};

} // namespace kit
