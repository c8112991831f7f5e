// The schedule view in a window on Qt's offscreen platform: a click selects a
// bar, the arrow keys move it, the flowsheet animation steps on its timer,
// the page prints to PDF and SVG.
#include "schedule/gui/SchedView.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include "schedule/document/SchedViewState.h"

#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Three periods of 1, 2 and 4 days, two scheduled; one unit with two modes
// and a batch in each of the first two periods.
std::unique_ptr<CSchedDoc> Schedule(const std::string& folder)
{
    CSchedSettings settings;
    settings.modelFolder = folder.c_str();
    settings.periodNames = {"1", "2", "3"};
    settings.periodLengths = {1.0, 2.0, 4.0};
    auto doc = std::make_unique<CSchedDoc>(settings);
    EXPECT_TRUE(doc->OnNewDocument());
    doc->m_nDisplayMode = kDisplayGantt;
    auto* screen = new CVRKScreenObject;
    screen->m_strName = "Screen 1";
    screen->m_bActive = true;
    auto* unit = new CVRKUnitObject(4);
    unit->m_strTag = "P101";
    unit->m_strText = "Pipestill";
    unit->m_nLastMode = 1;
    for (int k = 0; k < 2; ++k)
    {
        auto* mode = new CVRKModeObject(4);
        mode->m_strMode = k ? "B" : "A";
        mode->m_nMode = k;
        unit->m_aModes.Add(mode);
    }
    for (int p = 1; p <= 2; ++p)
    {
        auto* b = new CVRKBatchObject;
        b->m_nPeriod = p;
        b->m_nMode = b->m_nModeIndex = p - 1;
        b->m_dStartTime = p == 1 ? 0.0 : 1.0;
        b->m_dEndTime = p == 1 ? 0.5 : 2.0;
        b->m_dAmount = 10;
        b->m_strSubMode = "RUN";
        unit->m_paBatches[static_cast<size_t>(p)]->Add(b);
    }
    screen->m_lstUnits.AddTail(unit);
    doc->m_listScreens.AddTail(screen);
    return doc;
}

CVRKBatchObject& BatchOf(CSchedDoc& doc, int p)
{
    return *(*doc.m_listScreens.GetHead()->m_lstUnits.GetHead()->m_paBatches[static_cast<size_t>(p)])[0];
}

TEST(SchedViewGui, AClickSelectsABarAndTheArrowKeysMoveIt)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = Schedule(folder.str());
    CSchedView view(*doc);
    view.resize(600, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.LayOut();
    CVRKBatchObject& second = BatchOf(*doc, 2);
    const QPoint centre((second.m_nAux1 + second.m_nAux3) / 2, (second.m_nAux2 + second.m_nAux4) / 2);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(CSchedViewState::IsSelected(second));
    EXPECT_TRUE(doc->m_bSelectionShown);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(second.m_dStartTime, 1.125);
    EXPECT_EQ(second.m_dEndTime, 2.125);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(second.m_dStartTime, 1.0);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(CSchedViewState::IsSelected(second));
}

TEST(SchedViewGui, TheFlowsheetAnimationStepsOnItsTimer)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = Schedule(folder.str());
    CSchedView view(*doc);
    view.m_nAnimationDelay = 1;
    doc->m_nDisplayMode = kDisplayFlowsheetForward;
    doc->UpdateAllViews(nullptr);
    EXPECT_TRUE(view.IsAnimating());
    // Frames in order, one hour each, up to the end of the scheduled days.
    double last = doc->m_dFlowsheetTime;
    for (int i = 0; i < 3; ++i)
    {
        view.AnimationStep();
        EXPECT_GT(doc->m_dFlowsheetTime, last);
        last = doc->m_dFlowsheetTime;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_nDisplayMode == kDisplayFlowsheet; }, 5000));
    EXPECT_EQ(doc->m_dFlowsheetTime, 3.0);
    EXPECT_FALSE(view.IsAnimating());
}

std::string Head(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.substr(0, std::min(n, text.size()));
}

TEST(SchedViewGui, ThePagePrintsToPdfAndSvg)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = Schedule(folder.str());
    CSchedView view(*doc);
    view.resize(600, 600);
    const std::string pdf = folder / "page.pdf", svg = folder / "page.svg";
    ASSERT_TRUE(view.PrintToPdf(QString::fromStdString(pdf)));
    EXPECT_EQ(Head(pdf, 5), "%PDF-");
    EXPECT_FALSE(doc->m_bPrinting);
    ASSERT_TRUE(view.WriteSvg(QString::fromStdString(svg)));
    EXPECT_NE(Head(svg, 400).find("<svg"), std::string::npos);
}
} // namespace
