// Small services of the application: the rate unit suffixes of report row
// texts, the database options of models saved by older program versions,
// the spreadsheet program's version, the release of the tracked spreadsheet
// instances after a run, the local models that can be chosen, the Start
// Page, reopening a report document and the clipboard's text.
#pragma once

#include "model/DatabaseOptions.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CQuorModelFile;
class CQuorWinGlobalOptions;

// " <unit>/DAY" (the unit in upper case) and " <unit>/PERIOD" (the unit as
// stored) removed from the text, which is then trimmed; TRUE when either was
// there. The unit is VOL on a volume basis, else WGT.
BOOL StripRateUnits(CString& text, const CQuorModelFile& model);
// Appends " <unit>/PERIOD" or " <unit>/DAY" and trims; TRUE.
BOOL AppendRateUnits(CString& text, BOOL perPeriod, const CQuorModelFile& model);

// The spreadsheet program's version: LibreOffice's major.minor when it is
// installed, else 0 (asked again next time). Kept once found.
double GetExcelVersion();
// Frees every tracked spreadsheet instance; the list is empty afterwards.
void QuitTrackedExcelInstances();

// The local models of the current global model whose folders exist, as the
// chooser (title "Select Model(s)") leaves them; the chooser is not asked
// when there is none. Without a chooser every one is kept.
std::vector<CString> SelectExistingLocalModels(
    const std::function<std::vector<CString>(const CString& title, const std::vector<CString>&)>& chooser);

// Shows "whatsNew.html" of the program folder in the report browser, once:
// nothing when the option ShowStartPage is 0; an open page is brought to the front.
void ShowStartPage();
// Closes a report document open on the path and opens the path again in the
// report browser.
void ReopenReportDocument(const CString& path);
