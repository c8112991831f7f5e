// The windows of a scheduling run's two pass dialogs (277 "SX Outer
// Recursion Continuation Options" and 16181 "SX Outer Recursion"), run by
// the message presenter over the values the run hands them
// (run/SxPassDialogs.h).
#pragma once

#include "platform/afx/String.h"

#include <map>

class QWidget;

// Registers both dialogs with the message presenter.
void RegisterSxPassDialogs();
// The continuation dialog: 0 Continue, 1 View Graphics, 2 Terminate (also
// when it is closed).
int RunSxContinueDialog(QWidget* parent, const std::map<CString, CString>& values);
// The dialog after a review: IDOK for Continue, IDCANCEL for Terminate; the
// check box's state goes back into `values` (a box that starts ticked is
// disabled).
int RunSxContinueAfterReviewDialog(QWidget* parent, std::map<CString, CString>& values);
