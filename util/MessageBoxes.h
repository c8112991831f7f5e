// Resource strings and the program's message boxes.
//
// Texts come from the string table (resources/). The boxes are shown through
// the installed message presenter (util/MessagePresenter.h). One program-wide
// switch, EnableMessageBoxes, silences every box for unattended runs: while it
// is off nothing is shown or beeps and each helper returns the answer that
// lets its caller go on. The warning helpers always return FALSE, so that a
// caller can report a failure and fail in one statement.
#pragma once

#include "platform/afx/String.h"

// Text of a string id; empty when the table has none.
CString LoadResourceString(UINT nID);

// Loads the format of a string id and formats it printf-style with the
// arguments; empty when the id has no text.
CString FormatResourceString(UINT nID, ...);

// Load the text of nID, turn the first "%1", "%2", ... into "%s" and format it
// with the texts in order: the n-th text fills the n-th "%s" counted from the
// start of the text, whatever its placeholder number was. Only string
// directives take arguments; any other directive is left as it stands.
void FormatResourceString3(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3);
void FormatResourceString4(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4);
void FormatResourceString5(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5);
void FormatResourceString6(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5,
                           LPCTSTR s6);

// Load the text of nIDS and replace every "%1" (and "%2") by the texts.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// Replaces every "%n" (n from 1 to 9, n <= nString) in the format by text n.
void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);

// Warnings: caption "Error" (string 10001), warning icon, OK. Return FALSE.
// The beep flag (low byte) sounds a beep before the box while boxes are enabled.
int ShowWarning(LPCTSTR lpszText, BOOL bBeep = FALSE);
int ShowWarningId(UINT nID, BOOL bBeep = FALSE);
int ShowWarningFormat1(UINT nID, LPCTSTR s1, BOOL bBeep = FALSE);
int ShowWarningFormat2(UINT nID, LPCTSTR s1, LPCTSTR s2, BOOL bBeep = FALSE);
int ShowWarningFormat3(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, BOOL bBeep = FALSE);
int ShowWarningFormat4(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, BOOL bBeep = FALSE);
int ShowWarningFormat5(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5, BOOL bBeep = FALSE);
int ShowWarningFormat6(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5, LPCTSTR s6,
                       BOOL bBeep = FALSE);
// The text of nID, an empty line, the detail, then "[source]" when the source
// is not empty. Never beeps.
int ShowWarningWithDetail(UINT nID, LPCTSTR lpszDetail, LPCTSTR lpszSource);

// The text of a file exception cause (0 to 14; any other value counts as the
// generic cause 1) with the file name; caption the given one, else "Error".
int ShowFileErrorMessage(int nCause, LPCTSTR lpszFileName, LPCTSTR lpszCaption = nullptr);

// Information box (empty title without a caption); IDOK while disabled.
int ShowInformation(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr);
int ShowInformationId(UINT nID, UINT nCaptionID = 0);

// Notice (caption "Warning", string 10012, without one). Shown only over an
// active or main window: without either nothing is shown and 0 is returned.
// 1 while disabled.
int ShowNotice(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr);
int ShowNoticeId(UINT nID, UINT nCaptionID = 0);

// Questions: IDOK or IDCANCEL; IDOK while disabled.
int AskOkCancel(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr);
int AskOkCancelId(UINT nID, UINT nCaptionID = 0);
// Questions: IDYES or IDNO; IDNO while disabled.
int AskYesNo(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr);
int AskYesNoId(UINT nID, UINT nCaptionID = 0);

// The program-wide switch (on at start-up).
void EnableMessageBoxes(BOOL bEnable);
BOOL AreMessageBoxesEnabled();
