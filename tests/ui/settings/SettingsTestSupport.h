// What the headless settings tests share: a sheet runner that plays a
// planner's script on the pages' controls and confirms as the window does,
// message boxes recorded with a chosen answer, and a model in memory.
#pragma once

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/uicore/PropertyFields.h"
#include "util/MessagePresenter.h"

#include <functional>
#include <map>
#include <vector>

namespace settingstest
{

// A run log that keeps its lines.
class KeptLines : public IRunLog
{
public:
    explicit KeptLines(std::vector<CString>& lines) : m_lines(lines) {}
    BOOL Open(const CString&, int) override { return TRUE; }
    void Close() override {}
    BOOL IsOpen() const override { return TRUE; }
    CString GetPath() const override { return CString(); }
    void AppendLine(const CString& text, int) override { m_lines.push_back(text); }

private:
    std::vector<CString>& m_lines;
};

// Records the message boxes shown and answers each with `answer`.
class RecordingPresenter : public IMessagePresenter
{
public:
    explicit RecordingPresenter(int answer = IDOK) : m_answer(answer) { m_old = SetMessagePresenter(this); }
    ~RecordingPresenter() override { SetMessagePresenter(m_old); }
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return m_answer;
    }
    int AskThreeButtons(const ThreeButtonRequest&) override { return IDCANCEL; }
    int ShowCustomDialog(UINT, std::map<CString, CString>&, int d) override { return d; }
    BOOL HasActiveWindow() const override { return TRUE; }
    BOOL HasMainWindow() const override { return TRUE; }
    void Beep(UINT) override {}
    std::vector<CString> texts;

private:
    IMessagePresenter* m_old;
    int m_answer;
};

// One showing of a sheet: its pages' controls as the planner sees them.
struct SheetScreen
{
    PropertySheetRun& run;
    std::vector<ControlValues>& controls;
    int attempt; // 0 the first time, 1 after a refused OK, ...

    int PageOf(const char* caption) const
    {
        for (size_t i = 0; i < run.pages.size(); ++i)
            if (run.pages[i].caption == caption)
                return static_cast<int>(i);
        return -1;
    }
    // Shows the page (its checks then run on OK; the first time its show
    // rule) and gives its controls.
    ControlValues& Show(const char* caption)
    {
        const size_t page = static_cast<size_t>(PageOf(caption));
        ControlValues& c = controls.at(page);
        if (!run.pagesShown.at(page) && run.pages[page].onShow)
            run.pages[page].onShow(c);
        run.pagesShown[page] = true;
        run.lastPage = static_cast<int>(page);
        return c;
    }
    // Types into an edit box and leaves it (the page's leave rule runs).
    void Leave(const char* caption, UINT id, const CString& text)
    {
        Set(caption, id, text);
        const PropertySheetPage& page = run.pages.at(static_cast<size_t>(PageOf(caption)));
        if (page.onLeave)
            page.onLeave(id, controls.at(static_cast<size_t>(PageOf(caption))));
    }
    // A change of a control with the page's change rule, as a click or a typed text.
    void Set(const char* caption, UINT id, const CString& text)
    {
        ControlValues& c = Show(caption);
        c[id] = text;
        const PropertySheetPage& page = run.pages.at(static_cast<size_t>(PageOf(caption)));
        if (page.onChange)
            page.onChange(id, c);
    }
    void Defaults(const char* caption)
    {
        ControlValues& c = Show(caption);
        c = DefaultControls(run.pages.at(static_cast<size_t>(PageOf(caption))), c);
    }
    void Click(const char* caption, UINT id)
    {
        ControlValues& c = Show(caption);
        for (const PageButton& b : run.pages.at(static_cast<size_t>(PageOf(caption))).buttons)
            if (b.controlId == id)
                b.onClick(c);
    }
};

// The script answers TRUE for OK, FALSE for Cancel; a refused OK shows the
// sheet again as left (up to three times, then Cancel).
using SheetScript = std::function<bool(SheetScreen&)>;

// Installs a runner that plays the scripts by the sheet's id (0: any).
class ScriptedSheets
{
public:
    ScriptedSheets()
    {
        SetPropertySheetRunner([this](PropertySheetRun& run) { return Run(run); });
    }
    ~ScriptedSheets() { SetPropertySheetRunner({}); }
    void On(UINT sheetId, SheetScript script) { m_scripts[sheetId] = std::move(script); }

    int runs = 0;
    std::vector<FieldError> refused; // the errors of refused OKs
    int startPage = -1;

private:
    bool Run(PropertySheetRun& run)
    {
        ++runs;
        auto it = m_scripts.find(run.sheetId);
        if (it == m_scripts.end())
            it = m_scripts.find(0);
        if (it == m_scripts.end())
            return false;
        startPage = run.startPage;
        std::vector<ControlValues> controls, opened;
        for (const PropertySheetPage& page : run.pages)
        {
            controls.push_back(InitialControls(page, run.values));
            opened.push_back(CopyIn(page.fields, run.values));
        }
        const size_t start = static_cast<size_t>(run.startPage);
        if (run.pages[start].onShow && !run.pagesShown.at(start))
            run.pages[start].onShow(controls[start]);
        run.pagesShown.at(start) = true;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            SheetScreen screen{run, controls, attempt};
            if (!it->second(screen))
                return false;
            int page = -1;
            FieldError error;
            if (AcceptPropertySheet(run, controls, opened, page, error))
                return true;
            refused.push_back(error);
        }
        return false;
    }
    std::map<UINT, SheetScript> m_scripts;
};

// Every setting's text, by name.
inline std::map<CString, CString> AllSettingTexts(const CModelSettingValues& s)
{
    std::map<CString, CString> texts;
    for (POSITION pos = s.m_list.GetHeadPosition(); pos;)
    {
        const CSettingItem* item = s.m_list.GetNext(pos);
        texts[item->GetName()] = item->GetValueText();
    }
    return texts;
}

} // namespace settingstest
