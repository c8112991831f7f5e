// The commands the schedule document handles: the screen menu, previous and
// next screen or tank graph, the flowsheet and its animations and editor,
// the listings. Each changes the display state and updates all views; the
// view draws what m_nDisplayMode says; saving the schedule to the results
// database. Building a schedule and the configuration and quality dialogs
// stay with the application's entries.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"

#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "resources/CommandIds.h"
#include "util/MessageBoxes.h"

#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <fstream>

namespace
{

CVRKScreenObject* ScreenAt(const CSchedDoc& doc, int position)
{
    int j = 0;
    for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = doc.m_listScreens.GetNext(pos);
        if (++j == position)
            return screen;
    }
    return nullptr;
}
} // namespace

void CSchedDoc::AddScheduleCommands()
{
    AddCommandRange(
        ID_SCHED_SCREEN_FIRST, ID_SCHED_SCREEN_LAST, [this](UINT id) { OnSelectScreen(id); },
        [this](CCmdUI& ui) { OnUpdateSelectScreen(ui); });
    const auto always = [](CCmdUI& ui) { ui.Enable(TRUE); };
    // Previous and next do nothing useful on the still flowsheet.
    const auto notOnFlowsheet = [this](CCmdUI& ui) { ui.Enable(m_nDisplayMode != kDisplayFlowsheet); };
    AddCommand(
        ID_SCHEDULE_PREVIOUS_SCREEN, [this](UINT) { StepScreen(false); }, notOnFlowsheet);
    AddCommand(
        ID_SCHEDULE_NEXT_SCREEN, [this](UINT) { StepScreen(true); }, notOnFlowsheet);
    AddCommand(
        ID_SCHEDULE_FLOWSHEET, [this](UINT) { OnShowFlowsheet(); }, always);
    AddCommand(
        ID_SCHEDULE_KEY_F8, [this](UINT) { OnAnimateForwards(); }, always);
    AddCommand(
        ID_SCHEDULE_KEY_F7, [this](UINT) { OnAnimateBackwards(); }, always);
    AddCommand(
        ID_SCHEDULE_EDIT_FLOWSHEET, [this](UINT) { OnEditFlowsheet(); }, always);
    AddCommand(
        ID_SCHEDULE_INFO_FILE, [this](UINT) { OnInformationFile(); }, always);
    AddCommand(
        ID_SCHEDULE_KEY_CTRL_SHIFT_K, [this](UINT) { OnControlListing(); }, always);
    // These decide the state only; the application's entries carry them out.
    AddUpdateRule(ID_QUOR_SX_GRAPHICS, [this](CCmdUI& ui) { ui.Enable(!m_bScheduleLoaded); });
    AddUpdateRule(ID_SCHEDULE_VIEW_QUALITIES, [this](CCmdUI& ui) { ui.Enable(m_aStreams.GetSize() > 0); });
    AddUpdateRule(ID_QUOR_SX_CONFIGURATION, always);
    AddCommand(
        ID_SCHEDULE_SAVE_TO_DATABASE, [this](UINT) { SaveScheduleToDatabase(); }, always);
}

void CSchedDoc::OnSelectScreen(UINT nID)
{
    m_nDisplayMode = kDisplayGantt;
    int j = 0;
    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_listScreens.GetNext(pos);
        screen->m_bActive = ++j == static_cast<int>(nID - 2000);
        m_bSelectionShown = false;
        UpdateAllViews(nullptr);
    }
}

void CSchedDoc::OnUpdateSelectScreen(CCmdUI& cmdUI) const
{
    // An id beyond the screens of the list is a disabled item.
    const CVRKScreenObject* screen = ScreenAt(*this, static_cast<int>(cmdUI.m_nID - 2000));
    cmdUI.Enable(screen != nullptr);
    cmdUI.SetCheck(screen && screen->m_bActive ? 1 : 0);
}

void CSchedDoc::StepScreen(bool bForwards)
{
    const int count = static_cast<int>(m_listScreens.GetCount());
    if (m_nDisplayMode == kDisplayGantt)
    {
        m_bSelectionShown = false;
        int p = 0, j = 0;
        for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
        {
            CVRKScreenObject* screen = m_listScreens.GetNext(pos);
            ++j;
            if (screen->m_bActive)
                p = j;
            screen->m_bActive = false;
        }
        if (p != 0)
        {
            if (bForwards)
                p = p == count ? 1 : p + 1;
            else
                p = p == 1 ? count : p - 1;
            ScreenAt(*this, p)->m_bActive = true;
        }
    }
    else if (m_nDisplayMode >= kDisplayTankGraphFirst && count > 0)
    {
        CVRKScreenObject* screen = m_listScreens.GetTail();
        for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
        {
            CVRKScreenObject* s = m_listScreens.GetNext(pos);
            if (s->m_bActive)
            {
                screen = s;
                break;
            }
        }
        const int tanks = static_cast<int>(screen->m_mapTanks.size());
        if (tanks > 0)
        {
            int mode = m_nDisplayMode + (bForwards ? 1 : -1);
            if (mode > kDisplayTankGraphFirst - 1 + tanks)
                mode = kDisplayTankGraphFirst;
            if (mode < kDisplayTankGraphFirst)
                mode = kDisplayTankGraphFirst - 1 + tanks;
            m_nDisplayMode = mode;
            auto it = screen->m_mapTanks.begin();
            std::advance(it, mode - kDisplayTankGraphFirst);
            const CVRKTankObject& tank = *it->second;
            if (CVRKMaterialObject* material = FindMaterial(tank.m_strTank))
                m_pCurrentTank = material;
            m_bCompositeTank = tank.m_lstTanks.GetCount() > 1;
        }
    }
    UpdateAllViews(nullptr);
}

void CSchedDoc::ShowFlowsheet(int nMode)
{
    if (!m_bScheduleLoaded)
    {
        ShowWarning(LoadResourceString(IDS_READ_LP_DATA_FIRST));
        return;
    }
    m_nDisplayMode = nMode;
    m_bSelectionShown = false;
    UpdateAllViews(nullptr);
}

void CSchedDoc::OnEditFlowsheet()
{
    m_nDisplayMode = kDisplayFlowsheetEdit;
    m_bSelectionShown = false;
    UpdateAllViews(nullptr);
}

void CSchedDoc::TakeReportMessages(CStringArray& messages)
{
    messages.RemoveAll();
    for (int i = 0; i < m_aReportMessages.GetSize(); ++i)
        messages.Add(m_aReportMessages[i]);
    m_aReportMessages.RemoveAll();
}

bool CSchedDoc::SimulateBlending()
{
    Services::Get().status().SetStatusText(LoadResourceString(IDS_MOVING_BLEND_BATCHES));
    std::ofstream log;
    // Opening for output empties a log an earlier pass left; a log that
    // cannot be made leaves the stream failed and the pass goes on.
    if (m_bDetailedEventLogging)
        OpenStreamNoFollow(log, PathToUtf8(JoinPath(m_settings.modelFolder, "Blend.txt")), false);
    CStringArray lines;
    int count = 0;
    double total = 0.0;
    ReportScheduleInfeasibilities(lines, count, total);
    ComputeMaterialLevels();
    if (log.is_open())
        log.close();
    return true;
}
