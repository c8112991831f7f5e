// Field tables of property pages: which control shows which value, how, and
// when it is enabled; copy-in, defaults, validation and write-back as pure
// functions, so a generic page can build its controls from a table.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <map>
#include <vector>

enum class FieldKind
{
    Check,     // "0" or "1"
    Integer,   // whole number within [minimum, maximum]
    Double,    // number within [minimum, maximum], shown with the field's format
    Text,      // free text, at most maxLength characters (0: no limit)
    ListIndex, // stored value = list index + listOffset; an out-of-list value shows listFallback
    Radio,     // like ListIndex, one button per choice
    Colour,    // "r,g,b"
    Font,      // a font description, kept as text
    TextList,  // a drop-down list whose value is the chosen entry's text; shows the first
               // entry that begins with the stored text (ignoring case), else listFallback
};

// The values a page shows: setting or option name -> stored text.
using PropertyValues = std::map<CString, CString>;
// What the page's controls hold: control id -> text (list kinds: the index).
using ControlValues = std::map<UINT, CString>;

struct PropertyField
{
    UINT controlId = 0;
    CString name; // the setting or option the control shows
    FieldKind kind = FieldKind::Text;
    const char* format = "%g"; // Double: "%g", "%.15g"; Integer: "%d"
    double minimum = 0;
    double maximum = 0; // minimum == maximum: no range check
    int listOffset = 0;
    int listCount = 0;    // ListIndex/Radio: number of choices
    int listFallback = 0; // index shown for a stored value outside the list
    int maxLength = 0;
    CString defaultValue;         // the stored text Defaults puts back
    UINT messageId = 0;           // the message id of this field's validation error
    CString caption;              // the control's label ("&Beep"); empty: the setting's name
    std::vector<CString> choices; // ListIndex/Radio/TextList: the texts of the choices, in index order
    UINT browseId = 0;            // Text: the id of a "..." button that picks a folder (0: none)
    CString browseTitle;          // the folder picker's title
    CString dialogTitle;          // Colour/Font: the title of the chooser
    // Whether the control is enabled, given the page's current control values.
    std::function<bool(const ControlValues&)> enabled;
};

struct FieldError
{
    UINT controlId = 0;
    UINT messageId = 0;
    CString text;
};

using FieldTable = std::vector<PropertyField>;

// The control texts for the stored values (copy-in).
ControlValues CopyIn(const FieldTable& fields, const PropertyValues& values);
// The control texts of the defaults.
ControlValues Defaults(const FieldTable& fields);
// The errors of the control texts, in the table's order (empty: all valid).
std::vector<FieldError> Validate(const FieldTable& fields, const ControlValues& controls);
// Writes the controls back into the values in the table's order. A control
// whose text is still what copy-in showed leaves its stored value as it was
// read ("%g" display never rounds a stored value). Only valid controls may be
// written back: call Validate first.
void WriteBack(const FieldTable& fields, const ControlValues& controls, const ControlValues& shown,
               PropertyValues& values);
// TextList: the index of the entry shown for a stored text (the first that
// begins with it, ignoring case, else the field's fallback).
int TextListIndex(const PropertyField& field, const CString& stored);
// Whether the field's control is enabled for the given control values.
bool IsFieldEnabled(const PropertyField& field, const ControlValues& controls);
