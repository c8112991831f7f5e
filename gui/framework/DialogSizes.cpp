/*
 * Stores a dialog's size as one packed profile number per dialog id and applies it again when the
 * dialog is next made resizable; separately, it widens combo box lists.
 */
#include "gui/framework/DialogSizes.h"

#include "util/RegistryHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace
{
const char kSection[] = "Dialog Sizes";

CString Entry(UINT dialogId)
{
    CString entry;
    entry.Format("DIALOG %u", dialogId);
    return entry;
}
} // namespace

void RestoreDialogSize(QWidget* dialog, UINT dialogId)
{
    // A dialog with no saved entry reads as 0 and keeps its size.
    const UINT packed = ProgramProfile().GetProfileInt(kSection, Entry(dialogId), 0);
    const int width = static_cast<int>(packed & 0xFFFF);
    const int height = static_cast<int>((packed >> 16) & 0xFFFF);
    if (width != 0 && height != 0)
        dialog->resize(width, height);
}

void SaveDialogSize(const QWidget* dialog, UINT dialogId)
{
    // Each side must fit 16 bits, or a large width would spill into the height. 640 by 480 is
    // stored as 0x01E00280.
    const UINT width = static_cast<UINT>(std::clamp(dialog->width(), 0, 0xFFFF));
    const UINT height = static_cast<UINT>(std::clamp(dialog->height(), 0, 0xFFFF));
    ProgramProfile().WriteProfileInt(kSection, Entry(dialogId), static_cast<int>(width | (height << 16)));
}

void MakeDialogResizable(QDialog* dialog, UINT dialogId)
{
    dialog->setSizeGripEnabled(true);
    RestoreDialogSize(dialog, dialogId);
    // The dialog is also the context object, so the connection ends with it.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, dialogId]() { SaveDialogSize(dialog, dialogId); });
}

void AdjustDroppedWidth(QComboBox* combo)
{
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    // Measures the items present now; items added later need another call. A widest text of 120
    // with an average character of 7, frame 1 and scroll bar 16 gives 145.
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)) + metrics.averageCharWidth());
    QStyle* style = combo->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, combo);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    combo->view()->setMinimumWidth(widest + 2 * frame + scrollBar);
}
