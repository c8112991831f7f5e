// Resizable dialogs. Qt layouts move and stretch the controls; what is kept
// here is the size grip in the bottom-right corner, the size each dialog had
// when it last closed, and combo boxes whose drop-down list is as wide as
// their longest item.
//
// Sizes live in the profile section "Dialog Sizes" under "DIALOG <id>": the
// window width in the low word, the height in the high word.
#pragma once

#include "platform/afx/Types.h"

class QComboBox;
class QDialog;
class QWidget;

// The grip, and the size saved for the dialog id, restored now (a saved
// width or height of 0 leaves the dialog as it is) and saved again whenever
// the dialog closes, by OK or by Cancel.
void MakeDialogResizable(QDialog* dialog, UINT dialogId);

void RestoreDialogSize(QWidget* dialog, UINT dialogId);
void SaveDialogSize(const QWidget* dialog, UINT dialogId);

// Widens the drop-down list to its longest item: each item's text width plus
// an average character, two frame widths and a scroll bar.
void AdjustDroppedWidth(QComboBox* combo);
