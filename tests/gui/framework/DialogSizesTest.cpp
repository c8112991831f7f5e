// Resizable dialogs: the size kept per dialog id in the profile, a damaged
// entry ignored, and the drop-down list widened to its longest item.
#include "gui/framework/DialogSizes.h"

#include "tests/support/AppStateGuard.h"
#include "util/RegistryHelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// A dialog with a list that takes any extra room, at its first size.
struct ListDialog : QDialog
{
    ListDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QListWidget(this));
        resize(300, 200);
    }
};
} // namespace

TEST(DialogSizes, SizeKeptPerDialogAndRestoredNextTime)
{
    testsupport::AppStateGuard guard;
    {
        ListDialog dialog;
        MakeDialogResizable(&dialog, 16207);
        EXPECT_TRUE(dialog.isSizeGripEnabled());
        EXPECT_EQ(dialog.size(), QSize(300, 200)) << "nothing saved yet";
        dialog.resize(520, 340);
        dialog.reject(); // Cancel saves too
    }
    EXPECT_EQ(ProgramProfile().GetProfileInt("Dialog Sizes", "DIALOG 16207", 0), 520u | (340u << 16));
    {
        ListDialog dialog;
        MakeDialogResizable(&dialog, 16207);
        EXPECT_EQ(dialog.size(), QSize(520, 340));
        ListDialog other;
        MakeDialogResizable(&other, 16209);
        EXPECT_EQ(other.size(), QSize(300, 200)) << "each dialog id has its own size";
    }
    // A saved width or height of 0 is ignored.
    for (int packed : {300 << 16, 400})
    {
        ProgramProfile().WriteProfileInt("Dialog Sizes", "DIALOG 16208", packed);
        ListDialog dialog;
        RestoreDialogSize(&dialog, 16208);
        EXPECT_EQ(dialog.size(), QSize(300, 200)) << packed;
    }
}

TEST(DialogSizes, DroppedWidthFitsTheLongestItem)
{
    QComboBox combo;
    const QStyle* style = combo.style();
    const int chrome = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &combo) +
                       style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    AdjustDroppedWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), chrome) << "an empty list: frames and scroll bar only";

    const QString longest = QStringLiteral("Crude Unit Utilities and Capacities (all periods)");
    combo.addItems({QStringLiteral("ATM"), longest, QStringLiteral("VAC")});
    AdjustDroppedWidth(&combo);
    const QFontMetrics metrics(combo.font());
    EXPECT_EQ(combo.view()->minimumWidth(), metrics.horizontalAdvance(longest) + metrics.averageCharWidth() + chrome);
}
