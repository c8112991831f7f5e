// Field tables of property pages: which control shows which value, how, and
// when it is enabled; copy-in, defaults, validation and write-back as pure
// functions, so a generic page can build its controls from a table.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <map>
#include <memory>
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
    // Integer/Double: the text is read as atoi/atof read it (a text that does
    // not start with a number is 0) and is never refused.
    bool lenient = false;
    // The format of the defaults' text when it differs from the copy-in format
    // (null: the field's format).
    const char* defaultsFormat = nullptr;
    // A stored value shown as an empty box, and stored for an empty box
    // ("1e30" for no value, "-1000000" for an unset integer); empty: none.
    CString emptyMeans;
    // ListIndex: the stored value of each index when they are not index +
    // listOffset (empty: index + listOffset).
    std::vector<int> listValues;
    // Text: shown masked (a password).
    bool masked = false;
    // No control: the value is carried with the page's controls for the
    // page's rules and written back like the others.
    bool hidden = false;
    // Defaults leaves the control as it is.
    bool keepOnDefaults = false;
    // Text: the form the text takes when the field is left (and when a
    // changed text is written back); none: as typed.
    std::function<CString(const CString&)> normalize;
    // Whether the control is enabled, given the page's current control values.
    std::function<bool(const ControlValues&)> enabled;
    // The check of a changed stored text on OK, after the table's own rules
    // (the setting's range and type): empty when it is taken, else why not.
    std::function<CString(const CString& stored)> check;
};

struct FieldError
{
    UINT controlId = 0;
    UINT messageId = 0;
    CString text;
};

using FieldTable = std::vector<PropertyField>;

// Field makers for the tables.
PropertyField CheckField(UINT id, const char* name, const char* caption, const char* def = "0");
PropertyField TextField(UINT id, const char* name, const char* caption, int maxLength = 0);
PropertyField KindField(UINT id, const char* name, FieldKind kind, const char* caption);

// The control texts for the stored values (copy-in).
ControlValues CopyIn(const FieldTable& fields, const PropertyValues& values);
// The control texts of the defaults.
ControlValues Defaults(const FieldTable& fields);
// The errors of the control texts, in the table's order (empty: all valid).
// A list showing no entry (-1) is valid: it keeps its stored value.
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

// One button of a page with a rule of its own ("Options", "...").
struct PageButton
{
    UINT controlId = 0;
    CString caption;
    // Runs on a click with the page's controls; may change them.
    std::function<void(ControlValues&)> onClick;
    // Whether the button is enabled, given the page's controls (none: always).
    std::function<bool(const ControlValues&)> enabled;
};

// One page of a property sheet: its tab text, fields and page-level rules.
struct PropertySheetPage
{
    CString caption;
    FieldTable fields;
    // The page's checks when OK is pressed (empty: the table's Validate).
    // An error with an empty text has already told the user.
    std::function<std::vector<FieldError>(const ControlValues&)> validate;
    // Rules a table cannot say, run after each change of a control.
    std::function<void(UINT controlId, ControlValues&)> onChange;
    // Run once on the copied-in controls before the page is shown.
    std::function<void(ControlValues&)> onInit;
    // The id of the page's Defaults button (0: none) and when it is enabled
    // (none: always).
    UINT defaultsId = 0;
    std::function<bool(const ControlValues&)> defaultsEnabled;
    // Run after Defaults has put the defaults' texts into the controls.
    std::function<void(ControlValues&)> onDefaults;
    // Run when the user leaves an edit box (it loses the focus), with its id.
    std::function<void(UINT controlId, ControlValues&)> onLeave;
    // Run when the page is shown for the first time in a run of the sheet
    // (a page never shown is not corrected by it).
    std::function<void(ControlValues&)> onShow;
    // Buttons with rules of their own.
    std::vector<PageButton> buttons;
    // A widget of the page's own beside its fields (the desktop registers
    // one per id; 0: none), and what the page hands to it.
    UINT extension = 0;
    std::shared_ptr<void> extensionData;
};

// The controls of a page as it opens: copy-in, then the page's init rule.
ControlValues InitialControls(const PropertySheetPage& page, const PropertyValues& values);
// The controls after Defaults: the defaults' texts over the current ones,
// then the page's defaults rule.
ControlValues DefaultControls(const PropertySheetPage& page, const ControlValues& current);

// One run of a modal property sheet: the pages on the values, the start page;
// after OK the values hold what the pages took back. Either way lastPage is
// the page active when the sheet closed and pagesShown which were shown.
struct PropertySheetRun
{
    CString title;
    UINT sheetId = 0; // the window's "id<sheetId>"
    std::vector<PropertySheetPage> pages;
    PropertyValues values;
    int startPage = 0;
    int lastPage = 0;
    std::vector<bool> pagesShown;
    // Checks of the whole sheet after OK, on the values taken back and
    // which pages were shown (the sheet's own record: a window sheet works on
    // its copy of this run); FALSE (after its message) keeps the sheet open
    // as the user left it.
    std::function<bool(const PropertyValues&, const std::vector<bool>& pagesShown)> sheetCheck;
};

// OK of a sheet: the checks of the pages shown, in page order; at the first
// error errorPage and error tell where (FALSE). Otherwise every shown page's
// controls are written back over the values, each changed stored text goes
// through its field's check (the first refusal is the error) and the sheet
// check runs on the result; the run's values take it only when all pass.
BOOL AcceptPropertySheet(PropertySheetRun& run, const std::vector<ControlValues>& controls,
                         const std::vector<ControlValues>& opened, int& errorPage, FieldError& error);

// The window that runs sheets, installed by the desktop; without one a sheet
// is not available and RunPropertySheet answers FALSE.
using PropertySheetRunner = std::function<bool(PropertySheetRun& run)>;
void SetPropertySheetRunner(PropertySheetRunner runner);
bool HasPropertySheetRunner();
bool RunPropertySheet(PropertySheetRun& run);
