// The scheduling example in the main window on Qt's offscreen platform: after
// a run from the window, QUOR-SX Graphics builds the schedule from the model
// and opens its Gantt chart; an arrow key moves a bar of the crude unit and
// the levels of the tanks it draws from follow its moved events. A structure
// generation whose build fails shows the model's own structure, not one an
// earlier generation left; one generated from a COMBINE table is shown and
// saved as the model's structure.
#include "app/gui/GuiStartup.h"
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedViewState.h"
#include "schedule/gui/SchedView.h"
#include "schedule/gui/StructureDialogs.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/support/TestData.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
using Points = std::vector<std::pair<double, double>>;

Points LevelsOf(const CVRKMaterialObject& tank)
{
    Points points;
    for (int i = 0; i < tank.m_arrLevels.GetSize(); ++i)
        points.emplace_back(tank.m_arrLevels[i]->m_dTime, tank.m_arrLevels[i]->m_dLevel);
    return points;
}

// The level at `t` on the straight lines between the points (the last of
// several points at one instant holds after it).
double LevelAt(const Points& points, double t)
{
    if (points.empty())
        return 0.0;
    if (t <= points.front().first)
        return points.front().second;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& [t0, l0] = points[i - 1];
        const auto& [t1, l1] = points[i];
        if (t < t1)
            return t1 > t0 ? l0 + (l1 - l0) * (t - t0) / (t1 - t0) : l1;
    }
    return points.back().second;
}

// The share of an event over [start, end] that has happened by `t`.
double ShareBy(double start, double end, double t)
{
    if (end <= start)
        return t >= start ? 1.0 : 0.0;
    return std::clamp((t - start) / (end - start), 0.0, 1.0);
}

struct Draw
{
    CString tank;
    double start, end, amount;
};

class SchedulingExampleWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", Folder()));
    }
    std::filesystem::path Folder() const { return m_home.path() / "Scheduling"; }
    testsupport::TempFolder m_home{"sx-window"};
};
} // namespace

TEST_F(SchedulingExampleWindowTest, GraphicsOpensTheGanttChartAndAMovedBarMovesTheTankLevels)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(Folder().string())}));
    ASSERT_NE(frame, nullptr);
    frame->show();
    {
        ExecutionDialogAnswerer confirm;
        frame->Actions().Execute(ID_RUN_START);
        ASSERT_EQ(confirm.shown, 1);
    }
    ASSERT_EQ(frame->Router().Execute(ID_QUOR_SX_GRAPHICS), RouteResult::Executed);
    auto* view = frame->findChild<CSchedView*>();
    ASSERT_NE(view, nullptr) << "QUOR-SX Graphics opened no schedule window";
    CSchedDoc& doc = view->Document();
    EXPECT_TRUE(doc.m_bScheduleLoaded);
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayGantt);
    view->resize(900, 650);
    view->setFocus();
    view->LayOut();

    // The bars of the active screen that draw from a tank, in the screen's order.
    std::vector<std::pair<CVRKBatchObject*, CString>> candidates;
    for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = doc.m_listScreens.GetNext(pos);
        if (!screen->m_bActive)
            continue;
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            CVRKUnitObject* unit = screen->m_lstUnits.GetNext(u);
            for (size_t p = 0; p < unit->m_paBatches.size(); ++p)
                for (int b = 0; b < unit->m_paBatches[p]->GetSize(); ++b)
                {
                    CVRKBatchObject* batch = unit->m_paBatches[p]->GetAt(b);
                    for (int e = 0; e < batch->m_aEvents.GetSize(); ++e)
                        if (batch->m_aEvents[e]->m_dAmount < 0 && doc.FindMaterial(batch->m_aEvents[e]->m_strMaterial))
                        {
                            candidates.emplace_back(batch, unit->m_strTag);
                            break;
                        }
                }
        }
    }
    ASSERT_FALSE(candidates.empty()) << "no bar on the active screen draws from a tank";

    // The first of them an arrow key moves (a bar that fills its period
    // stays): its draws and its tanks' levels before the move.
    CVRKBatchObject* moved = nullptr;
    double shift = 0.0;
    std::vector<Draw> draws;
    std::map<std::string, Points> before;
    for (auto& [batch, tag] : candidates)
    {
        draws.clear();
        before.clear();
        for (int e = 0; e < batch->m_aEvents.GetSize(); ++e)
        {
            const CVRKBatchEvent& ev = *batch->m_aEvents[e];
            if (doc.FindMaterial(ev.m_strMaterial))
                draws.push_back({ev.m_strMaterial, ev.m_dStartTime, ev.m_dEndTime, ev.m_dAmount});
        }
        for (const Draw& d : draws)
            before[d.tank.str()] = LevelsOf(*doc.FindMaterial(d.tank));
        view->LayOut();
        const QPoint centre((batch->m_nAux1 + batch->m_nAux3) / 2, (batch->m_nAux2 + batch->m_nAux4) / 2);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
        ASSERT_TRUE(CSchedViewState::IsSelected(*batch)) << "the click missed a bar of " << tag.str();
        const double start = batch->m_dStartTime;
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
        {
            QTest::keyClick(view, key);
            shift = batch->m_dStartTime - start;
            if (shift != 0.0)
                break;
        }
        QTest::keyClick(view, Qt::Key_Escape);
        if (shift != 0.0)
        {
            moved = batch;
            break;
        }
    }
    ASSERT_NE(moved, nullptr) << "no bar of the active screen could be moved";
    EXPECT_LE(std::fabs(shift), view->m_dMoveIncrementHours / 24 + 1e-9);

    // Each tank's level changes by what its draws no longer took, or took
    // earlier, at every instant of the horizon.
    ASSERT_GT(doc.m_aPeriodEnds.GetSize(), 0);
    const double horizon = doc.m_aPeriodEnds[doc.m_aPeriodEnds.GetSize() - 1];
    for (const auto& [tank, old] : before)
    {
        const Points now = LevelsOf(*doc.FindMaterial(CString(tank.c_str())));
        EXPECT_NE(now, old) << tank << "'s levels did not follow the moved bar";
        for (double t = 0.0625; t < horizon; t += 0.125)
        {
            double expected = LevelAt(old, t);
            for (const Draw& d : draws)
                if (d.tank.str() == tank)
                    expected += d.amount * (ShareBy(d.start + shift, d.end + shift, t) - ShareBy(d.start, d.end, t));
            EXPECT_NEAR(LevelAt(now, t), expected, 1e-6) << tank << " at day " << t;
        }
    }
    frame.reset();
    ShutDownWindow();
}

TEST_F(SchedulingExampleWindowTest, AFailedStructureGenerationShowsTheModelsOwnStructure)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(Folder().string())}));
    ASSERT_NE(frame, nullptr);
    frame->show();
    {
        ExecutionDialogAnswerer confirm;
        frame->Actions().Execute(ID_RUN_START);
        ASSERT_EQ(confirm.shown, 1);
    }
    // A COMBINE table over a sheet that is no such table: the structure may
    // be generated, and the generating build fails on it.
    ASSERT_NE(theApp.m_model, nullptr);
    const CQuorModelFileTable* holidays = theApp.m_model->FindTable("HOLIDAYS");
    ASSERT_NE(holidays, nullptr);
    auto* combine = new CQuorModelFileTable("COMBINE", 0);
    combine->AddSourceText(holidays->GetSourceText(0), true, COleDateTime());
    theApp.m_model->m_tables.Add(combine);
    theApp.m_model->SortTables();
    // What an earlier generation left.
    std::ofstream(Folder() / "Model_SX.txt", std::ios::binary) << "0  Stale\n\n";

    // Generate? Yes; the build's own messages are closed.
    QStringList asked;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout,
                     [&]
                     {
                         if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                         {
                             asked << box->text();
                             if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                                 yes->click();
                             else
                                 box->accept();
                         }
                     });
    answer.start();
    CStructureDlg dialog;
    EXPECT_TRUE(dialog.Load());
    answer.stop();
    ASSERT_GE(asked.size(), 2) << "the generation question and the build's failure";
    CStructureItem* root = dialog.Model().Root();
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(root->children.empty());
    // The example's MODEL.Txt: its screen with the crude unit, not the stale one.
    EXPECT_FALSE(root->children[0]->text == "Stale");
    bool crudeUnit = false;
    std::function<void(const CStructureItem&)> walk = [&](const CStructureItem& item)
    {
        crudeUnit = crudeUnit || item.text.Find("SCDU") >= 0;
        for (const auto& child : item.children)
            walk(*child);
    };
    walk(*root);
    EXPECT_TRUE(crudeUnit);
    frame.reset();
    ShutDownWindow();
}

// The example with a real COMBINE table: the structure dialog asks whether to
// generate, the build lays the structure out as Model_SX.txt, the dialog
// shows that tree (a screen of the SEQUENCE units with a mode per time
// slice), and OK, once the save question is answered Yes, writes it whole as
// MODEL.Txt.
TEST_F(SchedulingExampleWindowTest, AGeneratedStructureIsShownAndSavedAsTheModelsStructure)
{
    const std::string script = testsupport::TestDataFile("schedule/make_combine.py").string();
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + (Folder() / "Combine.xlsx").string() + "'").c_str()),
              0);
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(Folder().string())}));
    ASSERT_NE(frame, nullptr);
    frame->show();
    {
        ExecutionDialogAnswerer confirm;
        frame->Actions().Execute(ID_RUN_START);
        ASSERT_EQ(confirm.shown, 1);
    }
    ASSERT_NE(theApp.m_model, nullptr);
    auto* combine = new CQuorModelFileTable("COMBINE", 0);
    combine->AddSourceText(CString((Folder() / "Combine.xlsx").c_str()) + "[COMBINE]", true, COleDateTime());
    theApp.m_model->m_tables.Add(combine);
    theApp.m_model->SortTables();
    std::string before;
    {
        std::ifstream in(Folder() / "MODEL.Txt", std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(before.find("0  Refinery"), std::string::npos);

    // Yes to both questions; any other box is the test's failure.
    QStringList asked, others;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout,
                     [&]
                     {
                         if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                         {
                             if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                             {
                                 asked << box->text();
                                 yes->click();
                             }
                             else
                             {
                                 others << box->text();
                                 box->reject();
                             }
                         }
                     });
    answer.start();
    CStructureDlg dialog;
    ASSERT_TRUE(dialog.Load());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Would you like to generate a new model file?")))
        << asked[0].toStdString();
    EXPECT_TRUE(others.isEmpty()) << others.join(QStringLiteral(" | ")).toStdString();
    std::string generated;
    {
        std::ifstream in(Folder() / "Model_SX.txt", std::ios::binary);
        ASSERT_TRUE(in) << "the build left no Model_SX.txt";
        generated.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The generated tree: one screen of the example's two scheduled units,
    // the crude unit with its two modes.
    CStructureItem* root = dialog.Model().Root();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->text.Find("Schedule"), 0) << root->children[0]->text.GetString();
    EXPECT_EQ(dialog.Model().Write(), generated);
    EXPECT_NE(generated.find("   1  SCDU\n"), std::string::npos) << generated;
    EXPECT_NE(generated.find("   1  SRFM\n"), std::string::npos) << generated;
    EXPECT_NE(generated.find("         C  SCDUCA1\n"), std::string::npos) << generated;
    EXPECT_NE(generated.find("         C  SCDUCB1\n"), std::string::npos) << generated;

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("id1"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    answer.stop();
    ASSERT_EQ(asked.size(), 2) << "the save question";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::string saved;
    {
        std::ifstream in(Folder() / "MODEL.Txt", std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(saved, generated);
    EXPECT_NE(saved, before);
    frame.reset();
    ShutDownWindow();
}
