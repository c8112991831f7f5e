// The Data Validation dialog acting as a user: unchecking every report
// disables OK, the documentor formats follow the model documentor, and OK
// stores the formats.
#include "analysis/gui/DataValidationDlg.h"

#include "model/settings/ModelSettingValues.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// The choices are filled from the settings and the model folder before the dialog is built on
// them. A queued function then works the check boxes while exec runs, and the last checks read
// both the choices and the settings.
TEST(DataValidationDlg, ReportsFormatsAndOk)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("data-validation-window");
    // The matrix file must be in the folder before Open is called on it; its presence is what
    // enables the MPS file list.
    std::ofstream(folder.path() / "MPSPROB.MPS") << "NAME\n";
    CModelSettingValues settings;
    // Starts at 0 so that the 1 found at the end can come only from the dialog's OK.
    settings.m_LstDocumentorOn.SetValue(0);
    CDataValidationChoices choices;
    choices.CopyFromSettings(settings);
    choices.Open(settings, folder.path().string().c_str(), COleDateTime(2026, 1, 1, 0, 0, 0));
    CDataValidationDlg dialog(choices, settings);
    // The flags start at the opposite of what is expected, so the test fails if the queued
    // function does not run.
    bool okWithoutReports = true, formatsOff = false, formatsOn = false, fromMpsOn = false;
    QTimer::singleShot(0,
                       [&]()
                       {
                           fromMpsOn = dialog.findChild<QComboBox*>("id1372")->isEnabled();
                           for (const char* id : {"id1000", "id1006", "id1014", "id1015"})
                           {
                               auto* box = dialog.findChild<QCheckBox*>(id);
                               // Boxes that start unchecked are left alone, since a click would
                               // turn them on. The click aims near the left edge, where the
                               // indicator is, because a check box ignores clicks beyond its
                               // indicator and label.
                               if (box->isChecked())
                                   QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                           }
                           okWithoutReports = dialog.findChild<QPushButton*>("id1")->isEnabled();
                           formatsOff = !dialog.findChild<QCheckBox*>("id1422")->isEnabled();
                           auto* documentor = dialog.findChild<QCheckBox*>("id1014");
                           // Turning the documentor back on also gives OK a report again, without
                           // which the last click would do nothing.
                           QTest::mouseClick(documentor, Qt::LeftButton, {}, QPoint(6, documentor->height() / 2));
                           auto* lst = dialog.findChild<QCheckBox*>("id1422");
                           formatsOn = lst->isEnabled();
                           lst->setChecked(true);
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(fromMpsOn) << "the matrix exists: the MPS file list is enabled";
    EXPECT_FALSE(okWithoutReports);
    EXPECT_TRUE(formatsOff);
    EXPECT_TRUE(formatsOn);
    EXPECT_EQ(choices.modelDocumentorOn, 1);
    EXPECT_EQ(settings.m_LstDocumentorOn.GetValue(), 1);
}

} // namespace
