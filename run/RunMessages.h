// Numbered run messages: the text of a message number with its "%s" and
// "%d" places filled, checked against the model's warning suppressions, and
// the recording of a shown warning in the run's message list.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CQUOR32App;

// Message numbers of the run (texts in the string table).
enum RunMessageNumber : int
{
    RUNMSG_CASE_TRUNCATED = 61446, // "W699*** Warning.  Case %d has been truncated.  SEL formula: %s"
};

// TRUE when the warning (its code, such as "W699", and its text) is not
// suppressed for the model: a suppression entry "<model>:<code>" with an
// empty text suppresses it in either list, one with a text suppresses the
// warnings whose text begins with it (first list only).
BOOL IsWarningAllowed(const CString& modelName, const CString& code, const CString& text);

// Formats the message of the string table with the texts in its places, as
// the engine's messages are formatted. FALSE when the number has no text, a
// place could not be filled, or the warning is suppressed (both outputs then unchanged);
// otherwise `full` is the message and `shown` the same with its leading
// warning code (a "W" and three characters) replaced by two blanks.
BOOL FormatRunMessage(int number, const CString& modelName, CString& shown, CString& full,
                      const std::vector<CString>& texts);

// Records a shown warning ("<code>*** Warning.  <message>") in the run's
// message list under the table name; a text without "*" or "Warning." is
// not recorded.
void RecordRunWarning(const CString& full, const CString& modelName, const char* tableName);

// The run's warning path: formats the warning, writes the shown text to the
// run log as a warning and records it; FALSE when it is suppressed.
BOOL WriteRunWarning(int number, const CString& modelName, const char* tableName, const std::vector<CString>& texts);

// Rebuilds the application's two warning-suppression lists at the start of a
// run from the main model's and every local model's tables: MSGSUP (each row
// a warning code with an optional message text, the first list) and REPORT
// (rows of warning codes with a DELETE cell go to the first list, with a SUP
// cell to the second). Both lists end sorted by code, then text. A model
// without these tables suppresses nothing.
void BuildWarningSuppressionLists(CQUOR32App& app);
