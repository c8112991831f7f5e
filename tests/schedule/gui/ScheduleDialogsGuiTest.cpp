// The schedule's dialogs on Qt's offscreen platform: the qualities of the
// selected stream per period, the information of a batch, and the model
// structure dialog adding a tank and a feed and writing MODEL.Txt on OK.
#include "schedule/gui/ScheduleInfoDialogs.h"
#include "schedule/gui/StructureDialogs.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "schedule/document/SchedDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Looks a control up by its object name, so id 1319 is searched as "id1319". The result is null
// when the dialog has no such child or the child is not a W. Ids need to be unique only within one
// dialog: 1320 is a tree in one test and a button in another.
template <class W>
W* Control(QWidget& dialog, int id)
{
    return dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
}

// A null item gives an empty list, so a missing row shows up as a failed comparison instead of a
// crash.
QStringList Row(QTreeWidgetItem* item)
{
    QStringList cells;
    for (int c = 0; item && c < item->columnCount(); ++c)
        cells << item->text(c);
    return cells;
}

std::unique_ptr<CSchedDoc> QualityDocument(const std::string& folder)
{
    CSchedSettings s;
    s.modelFolder = folder.c_str();
    s.periodNames = {"1", "2"};
    s.periodLengths = {1.0, 2.0};
    auto doc = std::make_unique<CSchedDoc>(s);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(doc->OnNewDocument());
    for (const char* tag : {"GAS", "LSR"})
    {
        auto* stream = new CVRKStreamObject(tag);
        // The CString makes this a comparison of text; two plain char pointers would be compared
        // by address.
        stream->m_strDescription = tag == CString("GAS") ? "Gasoline" : "Light naphtha";
        doc->m_aStreams.Add(stream);
    }
    auto* octane = new CVRKQrQualityObject("RON");
    // Slots 1 and 2 belong to the two periods; slot 0 is not displayed.
    octane->m_arrValues.SetSize(3);
    octane->m_arrValues[1] = 1e30;
    octane->m_arrValues[2] = 0.0;
    // Index 1 is LSR, the second stream added, which leaves GAS without qualities.
    doc->m_aStreams[1]->m_arrQualities.Add(octane);
    return doc;
}
} // namespace

TEST(ScheduleDialogsGui, QualitiesFollowTheSelectedStream)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("qualities");
    auto doc = QualityDocument(folder.str());
    CSxQualityInfoDlg dialog(*doc, "LSR");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* streams = Control<QTreeWidget>(dialog, 1319);
    auto* qualities = Control<QTreeWidget>(dialog, 1320);
    ASSERT_TRUE(streams && qualities);
    EXPECT_EQ(Row(streams->currentItem()), (QStringList{"LSR", "Light naphtha"}));
    ASSERT_EQ(qualities->topLevelItemCount(), 1);
    // The 1e30 of period 1 shows as an empty cell, while the 0.0 of period 2 is a real value and
    // shows as "0".
    EXPECT_EQ(Row(qualities->topLevelItem(0)), (QStringList{"RON", "", "0"}));
    // Row 0 is GAS. The quality list has to be refilled within this call, since no events are
    // processed before the check.
    streams->setCurrentItem(streams->topLevelItem(0));
    EXPECT_EQ(qualities->topLevelItemCount(), 0) << "GAS has no qualities";
}

TEST(ScheduleDialogsGui, BatchInformationShowsTheBatch)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("batchinfo");
    auto doc = QualityDocument(folder.str());
    CVRKUnitObject unit(doc->m_nPeriodSlots);
    unit.m_strTag = "SCDU";
    auto* mode = new CVRKModeObject(doc->m_nPeriodSlots);
    mode->m_strMode = "A";
    mode->m_strTimeSlice = "SCDUCA1";
    unit.m_aModes.Add(mode);
    CVRKBatchObject batch;
    batch.m_nPeriod = 1;
    batch.m_nModeIndex = 0;
    batch.m_dEndTime = 0.5;
    batch.m_dAmount = 12;
    batch.m_strSubMode = "Idle";
    CBatchInfo dialog(unit, batch, *doc);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(Control<QLabel>(dialog, 1234)->text(), "SCDUCA1");
    EXPECT_EQ(Control<QLabel>(dialog, 1044)->text(), "0.500");
    // The rate is derived from the batch: an amount of 12 over half a day gives 24 per day.
    EXPECT_EQ(Control<QLabel>(dialog, 1042)->text(), "24.000 MTONS/Day");
    auto* idle = Control<QCheckBox>(dialog, 1308);
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->isChecked());
    QTest::mouseClick(idle, Qt::LeftButton);
    EXPECT_TRUE(idle->isChecked()) << "the box shows the batch, a click does not change it";
    EXPECT_FALSE(Control<QCheckBox>(dialog, 1309)->isEnabled()) << "batch switches off";
    EXPECT_TRUE(Control<QPushButton>(dialog, 1320)->isEnabled());
}

TEST(ScheduleDialogsGui, StructureDialogAddsATankAndAFeedAndWritesTheFile)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("structure");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "SX";
    model.SetModelDirectory(folder.str().c_str());
    CStructureDlg dialog;
    ASSERT_TRUE(dialog.LoadText("0  Crude\n   1  SCDU\n      Crude unit\n      2  A\n      S  light\n\n"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = Control<QTreeWidget>(dialog, 1099);
    ASSERT_NE(tree, nullptr);
    CStructureItem* screen = dialog.Model().Root()->children[0].get();
    dialog.Select(screen->Child(StructureKind::Tanks));
    QTest::mouseClick(Control<QPushButton>(dialog, 1095), Qt::LeftButton);
    // The mode is the unit's second child; the kind is asserted next because the feed group is
    // looked up below it.
    CStructureItem* mode = screen->Child(StructureKind::Units)->children[0]->children[1].get();
    ASSERT_EQ(mode->kind, StructureKind::Mode);
    dialog.Select(mode->Child(StructureKind::Feeds));
    // The feed dialog, filled and accepted.
    QTimer::singleShot(0,
                       [&]
                       {
                           // Runs inside the feed dialog's own event loop. It has to be queued
                           // before the click that opens the dialog, because that click does not
                           // return until the dialog closes.
                           QWidget* feed = QApplication::activeModalWidget();
                           // A failure here leaves only the lambda, not the test.
                           ASSERT_NE(feed, nullptr);
                           EXPECT_EQ(feed->objectName(), "dialog16175");
                           Control<QLineEdit>(*feed, 1237)->setText("WBALANS");
                           Control<QLineEdit>(*feed, 1236)->setText("SCDUANS");
                           // Ends the modal loop, so the pending click on the add button returns
                           // and the test goes on.
                           static_cast<QDialog*>(feed)->accept();
                       });
    QTest::mouseClick(Control<QPushButton>(dialog, 1095), Qt::LeftButton);
    // Id 1 is the OK button; the file is read only after it has been clicked.
    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::ifstream in(folder.File("MODEL.Txt"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "0  Crude\n   1  SCDU\n      Crude unit\n      2  A\n      S  light\n         I  WBALANS SCDUANS\n"
                    "   T WBAL???\n\n");
    // Removes the model this test installed in the global application object, so that it does not
    // outlive the test.
    theApp.m_model.reset();
}
