// The schedule view in a window on Qt's offscreen platform: a click selects a
// bar, the arrow keys move it, the flowsheet animation steps on its timer,
// the page prints to PDF and SVG.
#include "schedule/gui/SchedView.h"
#include "tests/schedule/gui/SchedulePlan.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include "schedule/document/SchedViewState.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"

#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"

#include <QFontMetrics>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
TEST(SchedViewGui, AClickSelectsABarAndTheArrowKeysMoveIt)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = PlanDocument(folder.path());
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
    // The tank's level points as (day, level).
    const auto levels = [&]()
    {
        std::vector<std::pair<double, double>> points;
        const CVRKMaterialObject* crude = doc->FindMaterial("WBALCRD");
        for (int i = 0; crude && i < crude->m_arrLevels.GetSize(); ++i)
            points.emplace_back(crude->m_arrLevels[i]->m_dTime, crude->m_arrLevels[i]->m_dLevel);
        return points;
    };
    using Points = std::vector<std::pair<double, double>>;
    EXPECT_EQ(levels(), (Points{{0.0, 40.0}, {1.0, 70.0}, {3.0, 20.0}}));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(second.m_dStartTime, 1.125);
    EXPECT_EQ(second.m_dEndTime, 2.125);
    // Its draw of 50 moves with it: by the end of the scheduled days (3) an
    // eighth of a day of it is still to come.
    EXPECT_EQ(levels(), (Points{{0.0, 40.0}, {1.0, 70.0}, {1.125, 70.0}, {3.0, 23.125}}));
    QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(second.m_dStartTime, 1.0);
    const Points back = levels();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back().second, 20.0);
    for (const auto& [day, level] : back)
    {
        if (day == 3.0)
        {
            EXPECT_EQ(level, 20.0);
        }
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(CSchedViewState::IsSelected(second));
}

// A horizontal screen whose mode label is wider than the left margin: every
// text of the page, measured in the font it is painted in, fits its
// rectangle inside the window, and the mode labels start right of the unit's
// upward description.
TEST(SchedViewGui, AHorizontalScreensLabelsShowWhole)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = PlanDocument(folder.path());
    CVRKScreenObject& screen = *doc->m_listScreens.GetHead();
    screen.m_strName = "Horizontal plant";
    CVRKUnitObject& unit = *screen.m_lstUnits.GetHead();
    unit.m_aModes[0]->m_strMode = "Low sulphur crude";
    CSchedView view(*doc);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const CDisplayList list = view.LayOut();
    const DlText* name = nullptr;
    std::vector<const DlText*> texts;
    for (const DlItem& item : list.Items())
        if (const auto* text = std::get_if<DlText>(&item))
        {
            if (text->angle == 900)
                name = text;
            else
                texts.push_back(text);
        }
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text, "Pipestill");
    const QFontMetrics nameMetrics(CQtTextMetrics::ToQFont(name->font));
    const int nameBaseline = name->rect.right - nameMetrics.height() / 4;
    bool modeLabel = false;
    for (const DlText* text : texts)
    {
        const QFontMetrics metrics(CQtTextMetrics::ToQFont(text->font));
        const std::string shown = text->text.GetString();
        EXPECT_GE(text->rect.left, 0) << shown;
        EXPECT_LE(metrics.horizontalAdvance(ToQString(text->text)), text->rect.right - text->rect.left) << shown;
        if (text->text == "Low sulphur crude" || text->text == "B")
        {
            modeLabel = true;
            EXPECT_GE(text->rect.left, nameBaseline) << shown;
        }
    }
    EXPECT_TRUE(modeLabel);
}

// The tank graph's tool tip stays in its box at the top right, beside the
// "Day:" and "Tank level:" captions, wherever the mouse goes; only its texts
// follow the mouse, and no floating tip opens.
TEST(SchedViewGui, TheTankGraphsToolTipStaysInItsBox)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = PlanDocument(folder.path());
    CSchedView view(*doc);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.LayOut();
    const CVRKTankObject& tank = *doc->m_listScreens.GetHead()->m_mapTanks.begin()->second;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      QPoint((tank.m_rcGraph[0] + tank.m_rcGraph[2]) / 2, (tank.m_rcGraph[1] + tank.m_rcGraph[3]) / 2));
    ASSERT_EQ(doc->m_nDisplayMode, kDisplayTankGraphFirst);
    // The plot runs from 800 / 10 + 30 to 800 - 80 over the model's 7 days;
    // the level goes from 70 at day 1 to 20 at day 3.
    const DlRect box{800 - 80, 2, 800 - 2, 60 * 3 / 4 - 2};
    const auto levelAt = [](int x) { return 70.0 - 25.0 * ((x - 110) * 7.0 / 610.0 - 1.0); };
    QTest::mouseMove(&view, QPoint(240, 300));
    const SchedToolTip first = view.ToolTip();
    QTest::mouseMove(&view, QPoint(350, 400));
    const SchedToolTip second = view.ToolTip();
    EXPECT_EQ(first.box, box);
    EXPECT_EQ(second.box, box);
    EXPECT_NEAR(std::atof(first.value.GetString()), levelAt(240), 1e-3);
    EXPECT_NEAR(std::atof(second.value.GetString()), levelAt(350), 1e-3);
    EXPECT_NE(first.time, second.time);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(SchedViewGui, TheFlowsheetAnimationStepsOnItsTimer)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    auto doc = PlanDocument(folder.path());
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

TEST(SchedViewGui, TheAnimationTakesItsPaceAndStepFromTheModelsSettings)
{
    // Shows the input: AnimationDelay
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedview");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_settings.m_AnimationDelay.SetValue(7);
    model.m_settings.m_ScheduleOperationMoveIncrement.SetValue(6.0);
    auto doc = PlanDocument(folder.path());
    CSchedView view(*doc);
    doc->m_nDisplayMode = kDisplayFlowsheetForward;
    doc->UpdateAllViews(nullptr);
    ASSERT_TRUE(view.IsAnimating());
    // A frame every AnimationDelay milliseconds, the time moving by the
    // move increment (6 hours) each.
    EXPECT_EQ(view.AnimationTimer().interval(), 7);
    const double before = doc->m_dFlowsheetTime;
    view.AnimationStep();
    EXPECT_DOUBLE_EQ(doc->m_dFlowsheetTime - before, 0.25);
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
    auto doc = PlanDocument(folder.path());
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
