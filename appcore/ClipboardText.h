// The clipboard's text, shared by the commands that hand text to other
// programs or take their answer from it. Headless, a buffer of this process
// stands in for the clipboard; the desktop program installs the system
// clipboard (gui/framework).
#pragma once

#include "platform/afx/String.h"

#include <memory>

class IClipboardText
{
public:
    virtual ~IClipboardText() = default;
    // Replaces the clipboard's contents with the text.
    virtual void SetText(const CString& text) = 0;
    // The clipboard's text, empty when it holds none.
    virtual CString GetText() = 0;
    // Empties the clipboard.
    virtual void Clear() = 0;
};

IClipboardText& GetClipboardText();
// Installs the clipboard; null puts back the headless buffer.
void SetClipboardText(std::unique_ptr<IClipboardText> clipboard);
// The clipboard's text, then the clipboard emptied (an answer is taken once).
CString TakeClipboardText();
