// The rules of the small shared controls: which characters a parsed edit
// takes, the step of its spin button, and the commands the in-place editors
// send their parent.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Character classes of a parsed edit.
enum ParseFlags : int
{
    PARSE_DIGITS = 1,
    PARSE_LETTERS = 2,
    PARSE_OTHER = 4, // every other printable character
};

// Commands an in-place editor sends its parent.
enum EditorCommand : UINT
{
    EDITOR_ESCAPE = 32769, // cancel the edit
    EDITOR_ENTER = 32770,  // accept the edit
    EDITOR_TAB = 32771,    // accept and move on
    EDITOR_DOWN = 32772,
    EDITOR_UP = 32773,
};
// The notification code of bad input.
constexpr UINT EDITOR_BAD_INPUT = 0x8000;

// Whether the edit takes the character: control characters always; digits,
// letters and other characters when their class is among the flags.
bool ParsedEditAccepts(int flags, unsigned char ch);

// The spin button's step: the text as a signed integer plus the step.
// FALSE (bad input, the text stays) when the text is no number or the new
// value would leave 0 to 32767.
bool SpinParsedValue(const CString& text, int step, int& value);
