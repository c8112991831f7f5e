// The submodel calculator window without its widgets: the grid of a
// submodel block (Use, Balance, Row, Text, then one value column per
// submodel column, line 0 holding the activities), the visible part of the
// block and its scrolling, the value states and their colours, the edits
// stored back into the data, the counts, the buttons' commands, the .smc
// file, the refresh against the table cache with its log, the evaluation
// that other programs drive and the import of a stored solution. The Qt
// view passes the planner's input in and draws what this holds; a test does
// the same without a display.
#pragma once

#include "appcore/AppSession.h"
#include "smc/SubmodelCalculation.h"
#include "smc/export/QuorSMCExport.h"
#include "util/grid/WizGrid.h"

#include <array>
#include <functional>
#include <memory>

class CAdoConnection;
class CArchive;
class CQuorModelFile;
class CSubmodCalcResultSelect;

// The grid of the calculator: four fixed columns and the value columns.
class CSubmodelCalculatorGrid : public CWizGrid
{
public:
    static constexpr UINT kFirstControlId = 17910;
    static constexpr int kFixedColumns = 4;

    // Lines and columns shown (fixed ones included), the Row column wide for
    // extended names; headers on, and an Enter key posted after each commit
    // so that the view stores the edits.
    BOOL Setup(int lines, int columns, BOOL wideRowColumn);
    BOOL IsSetUp() const { return m_bSetUp; }
    void BuildColumns(int columns, BOOL wideRowColumn);
    // Empties the header of every value column.
    void ClearValueHeaders(int columns);
    // Marks a cell as changed by the owner (an activity emptied or never given).
    void MarkCellChanged(int line, int column) { Cell(line, column).changed = TRUE; }

protected:
    void DefineColumns() override { BuildColumns(m_nColumns, m_bWide); }

private:
    int m_nColumns = 0;
    BOOL m_bWide = FALSE;
    BOOL m_bSetUp = FALSE;
};

// What the calculator asks of its window and the desktop.
class ISubmodelCalculatorHost
{
public:
    virtual ~ISubmodelCalculatorHost() = default;
    // Horizontal resolution of the screen, in pixels.
    virtual int GetScreenWidth() = 0;
    // Closes the document once the current command has returned.
    virtual void PostClose() = 0;
    virtual void SetFrameTitle(const CString& title) = 0;
    // The .smc file to open or save as, starting in the folder; empty when cancelled.
    virtual CString ChooseFileToOpen(const CString& folder) = 0;
    virtual CString ChooseFileToSave(const CString& folder) = 0;
    virtual void SetClipboardText(const CString& text) = 0;
    virtual void ShowHelpTopic(const CString& topic) = 0;
    // Runs the stored-solution dialog modally; TRUE on OK.
    virtual BOOL RunResultSelect(CSubmodCalcResultSelect& dialog) = 0;
    // The grid, the buttons and the counts are to be drawn again.
    virtual void Invalidate() = 0;
};

// The push buttons beside the grid, in their order.
enum SmcButton : int
{
    SMC_BUTTON_RESOLVE,
    SMC_BUTTON_IMPORT,
    SMC_BUTTON_CALC,
    SMC_BUTTON_RESET,
    SMC_BUTTON_RESET_PLACEHOLDER,
    SMC_BUTTON_REFRESH,
    SMC_BUTTON_CLIPBOARD,
    SMC_BUTTON_LEGEND,
    SMC_BUTTON_HELP,
    SMC_BUTTON_COUNT
};

// The commands of the buttons and of the grid's editors.
enum SmcCommand : UINT
{
    SMC_CMD_CALC = 118,
    SMC_CMD_RESET = 119,
    SMC_CMD_RESOLVE = 120,
    SMC_CMD_IMPORT_SOLUTION = 121,
    SMC_CMD_CLIPBOARD = 124,
    SMC_CMD_RESET_PLACEHOLDER = 126,
    SMC_CMD_LEGEND = 137,
    SMC_CMD_REFRESH = 776,
    SMC_CMD_HELP = 57670,
    SMC_CMD_FILE_OPEN = 57601,
    SMC_CMD_FILE_CLOSE = 57602,
    SMC_CMD_FILE_SAVE = 57603,
    SMC_CMD_FILE_SAVE_AS = 57604,
};

struct SmcButtonState
{
    UINT captionId = 0;
    UINT command = 0;
    BOOL enabled = TRUE;
};

// Scroll codes of the grid's scroll bars.
enum SmcScrollCode : int
{
    SMC_SB_LINEUP = 0,
    SMC_SB_LINEDOWN = 1,
    SMC_SB_PAGEUP = 2,
    SMC_SB_PAGEDOWN = 3,
    SMC_SB_THUMBPOSITION = 4,
    SMC_SB_THUMBTRACK = 5,
    SMC_SB_TOP = 6,
    SMC_SB_BOTTOM = 7,
    SMC_SB_ENDSCROLL = 8,
};

// The colours of a value state: text and background.
struct SmcStateColors
{
    bool known = false;
    COLORREF text = 0;
    COLORREF back = 0;
};
SmcStateColors GetSmcStateColors(int state);

class CSubmodelCalculatorView
{
public:
    // The session the view reads the open model, the cases, the results
    // database and the evaluation's lists from.
    explicit CSubmodelCalculatorView(ISubmodelCalculatorHost& host, IAppSession& session = AppSession());
    ~CSubmodelCalculatorView();
    CSubmodelCalculatorView(const CSubmodelCalculatorView&) = delete;
    CSubmodelCalculatorView& operator=(const CSubmodelCalculatorView&) = delete;

    // Loads the selected submodels, or the pending or given .smc file, and
    // prepares the grid; FALSE when the window is to close.
    BOOL OnInitialUpdate(const CString& documentPath);
    BOOL LoadSubmodelData();
    // The first draw: buttons and counts.
    void CreateControls();
    void FillGrid();
    void StoreGridEdits();
    void UpdateCounts();
    void SizeVisibleBlock();
    void SetCellStateColors(int line, int column, const CSubmodCalcCol& value);

    // Input. The scroll handlers take the grid's own bars only.
    void OnVScroll(int code, int position) { Scroll(true, code, position); }
    void OnHScroll(int code, int position) { Scroll(false, code, position); }
    BOOL OnKeyDown(unsigned key, BOOL shift = FALSE);
    BOOL OnChar(unsigned ch);
    BOOL OnLButtonDown(int line, int column);
    BOOL OnLButtonDblClk(int line, int column);
    BOOL OnEditLabel() { return OnKeyDown(kKeyF2); }
    void OnHelp();

    // File commands.
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs() { OnFileSave(); }
    // Reads or writes the data; FALSE (after message 790) when it cannot.
    BOOL Serialize(CArchive& ar);
    // Opens a .smc file into the window (the Open command without its dialog).
    BOOL OpenSmcFile(const CString& path);
    // Saves through a temporary file; ".smc" is appended to a path without extension.
    BOOL SaveSmcFile(const CString& path);

    // The buttons' commands.
    void OnResolve();
    void OnCalc();
    void OnReset();
    void OnResetPlaceholder();
    void OnRefresh();
    void OnCopyToClipboard();
    void OnLegend();
    void OnGridEditorCommand(UINT id);
    void OnImportSolution();
    // Runs the command of a button; FALSE for an unknown or disabled one.
    BOOL OnCommand(UINT command);
    // Fills an open coefficient from the stored tables; a chain of resolvers
    // that comes back to a pool already visited ends without a value.
    void ResolvePlaceholder(const CString& stream, const CString& quality, CSubmodCalcCol& coefficient);
    void RefreshCurrentCell(BOOL redraw);
    // The block as tab-separated text (the clipboard's contents).
    CString BuildClipboardText() const;

    // Refresh against the table cache, one log line per difference.
    int RefreshCoefficients(const std::function<void(const CString&)>& log);
    // Refresh of the window's file with its log beside it; FALSE when the
    // log or the file cannot be written (the old file is kept).
    BOOL RefreshWithLog(const CString& smcPath);
    BOOL IsSmcLoaded() const;
    void SetSmcDirectory(const CString& path);
    CString GetSubmodelDisplayName(const CString& name) const;
    CString GetColumnDisplayName(const CString& name) const;
    CString GetRowDisplayName(const CString& name, const CString& table) const;
    void GetCoefficientTags(const CString& row, const CString& column, CString& quality, CString& stream) const;

    // The evaluation over the application's input and result lists.
    int Evaluate(const CString& savePath, BOOL solve);

    // The results database.
    CString GetResultsDatabasePath() const;
    static BOOL OpenResultsConnection(CAdoConnection*& connection, const CString& path);
    BOOL CanReadResultsDatabase() const;
    // The two loads of the import; FALSE when the connection is not open or a query failed.
    static BOOL LoadStreamQualities(CAdoConnection* connection, int solution, int node, int caseId, int period,
                                    std::vector<std::unique_ptr<CBiStringID>>& keys);
    BOOL LoadColumnActivities(CAdoConnection* connection, int solution, int node, int caseId, int period,
                              std::vector<std::unique_ptr<CBiStringID>>& keys) const;
    // The matrix column, period and node of a stored column name by model type.
    static void SplitStoredColumnName(const CString& stored, bool global, bool periodic, bool extended, CString& column,
                                      CString& period, CString& node);

    // State shown by the widgets.
    CSubmodelCalculatorGrid& Grid() { return m_grid; }
    CSmcFile* Data() const { return m_pSmcData; }
    const CString& GetCaption() const { return m_strCaption; }
    const std::array<SmcButtonState, SMC_BUTTON_COUNT>& Buttons() const { return m_buttons; }
    const CString& GetLabel(int index) const { return m_labels[index]; }
    // What Calc needs before it can run, or that it is ready (from the counts).
    const CString& GetCalcState() const { return m_strCalcState; }
    static CString DescribeCalcState(const CSmcFile& data);
    // What the last Resolve filled, as the status bar said it.
    const CString& GetLastResolve() const { return m_strLastResolve; }
    BOOL AreControlsCreated() const { return m_bControlsCreated; }
    int GetLinesShown() const { return m_nLinesShown; }
    int GetColumnsShown() const { return m_nColumnsShown; }
    int GetVScrollPosition() const { return m_nVScrollPos; }
    int GetHScrollPosition() const { return m_nHScrollPos; }
    int GetVScrollRange() const { return m_nVScrollRange; }
    int GetHScrollRange() const { return m_nHScrollRange; }
    const CString& GetDocumentPath() const { return m_strDocumentPath; }
    CQuorSMCExport& Export() { return m_export; }

    // The last choice of the stored-solution dialog.
    int m_nLastSolutionId = -1;
    int m_nLastNodeId = -1;
    int m_nLastCaseId = -1;
    int m_nLastPeriodId = -1;

    static constexpr unsigned kKeyF2 = 0x71;
    static constexpr unsigned kKeyReturn = 0x0D;

private:
    CSubmodelCalculation Calculation() const;
    CQuorModelFile* Model() const;
    bool ExtendedTags() const;
    bool DatabaseModel() const;
    bool PerCaseTables() const;
    CQuorModelFile* ChooseModelFile() const;
    void SetVisibleCounts(bool clampAtZero);
    void ColorRowName(int line, const CSubmodCalcRow& row);
    // Reads a .smc file into new data (its submodels become the selected
    // ones); FALSE after message 790 with the reason, the old data kept.
    BOOL LoadFile(const CString& path);
    // The selected submodels into the data, as a file records them.
    void TakeSelectedSubmodels();
    void Scroll(bool vertical, int code, int position);
    void ScrollTo(bool vertical, int first);
    int ValueColumnsShown() const;
    CString UseText(bool use) const;

    ISubmodelCalculatorHost& m_host;
    IAppSession& m_session;
    int m_nLinesShown = -1;
    int m_nColumnsShown = -1;
    BOOL m_bControlsCreated = FALSE;
    CString m_strCaption;
    CString m_strCurrentSubmodel;
    CString m_strDocumentPath;
    std::array<SmcButtonState, SMC_BUTTON_COUNT> m_buttons;
    CString m_labels[3];
    CString m_strCalcState;
    CString m_strLastResolve;
    CQuorSMCExport m_export;
    std::unique_ptr<CSmcFile> m_pOwnedData;
    CSmcFile* m_pSmcData = nullptr;
    CSubmodelCalculatorGrid m_grid;
    int m_nVScrollPos = 0, m_nHScrollPos = 0;
    int m_nVScrollRange = 0, m_nHScrollRange = 0;
};
