/*
 * Carries out the commands of the model trees on the view's model and its current item. Execute
 * maps a command id to a method, which looks up what the item stands for, asks the user through
 * the hooks in m_ui, changes the model and then updates the tree. Where a hook is tested and not
 * set, the command behaves as if the user had cancelled or said no. The free functions change or
 * list sources without marking the model, so the commands call InputChanged themselves. Model and
 * tree must be kept in step: a source item finds its source by the text stored in its object id.
 */
#include "ui/tree/TreeCommands.h"

#include "platform/bridge/DotNetUtilWrapper.h"

#include "appcore/AppSession.h"
#include "appcore/Integration.h"
#include "appcore/NotAvailable.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "appcore/FrameNotifications.h"
#include "appcore/AnalysisPrograms.h"
#include "run/AnalysisProgramLaunch.h"
#include "run/FileOpening.h"
#include "formats/ModelType.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "platform/bridge/DotNetUtilWrapper.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/Shell.h"
#include "resources/CommandIds.h"
#include "tables/TableSources.h"
#include "tables/excel/SharedExcel.h"
#include "tables/worksheet/WksFile.h"
#include "ui/tree/AddWorkbook.h"
#include "ui/tree/AnalyticsFiles.h"
#include "ui/tree/MatrixTools.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/SettingsCommands.h"
#include "ui/tree/TreeFeatureCommands.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <filesystem>

namespace
{
// Used when the model has no workbook to offer, and by AddWorkbookTables for a chosen file whose
// extension it does not take.
constexpr const char* kNoWorkbook = "Unable to find a Workbook file.";

// Extensions are compared without a dot and without regard to case. This list differs from
// IsAddableWorkbookExtension: the templates Xlt and Xltx can be opened but not added, Wk3 and Wk4
// the reverse.
bool IsOpenableWorkbookExtension(const CString& ext)
{
    for (const char* e : {"Xls", "Xlw", "Xlsx", "Xlsm", "Xlt", "Xltx", "Xlsb"})
        if (ext.CompareNoCase(e) == 0)
            return true;
    return false;
}

// Control characters (a newline, a NUL) never belong in a source text or a name.
bool HasControlCharacter(const CString& text)
{
    // The cast matters where char is signed: a letter stored as byte 0xE9 would be -23 and count
    // as a control character. A tab (0x09) does count.
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20)
            return true;
    return false;
}

// The text with its control characters written out, to name it in a message.
CString Printable(const CString& text)
{
    CString out;
    // Runs by length and not to the first NUL, so an embedded NUL is shown as \x00 and the text
    // after it still appears. A tab becomes \x09.
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c < 0x20)
        {
            CString code;
            code.Format("\\x%02X", c);
            out += code;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Calls f for each source of each table, in ascending order. f must not delete sources: the next
// one would move into the current index and be skipped. Code that deletes uses its own descending
// loop.
template <class F>
void ForEachSource(CQuorModelFile& model, F&& f)
{
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
        for (int s = 0; s < model.m_tables[t]->GetSourceCount(); ++s)
            f(*model.m_tables[t], s);
}
} // namespace

BOOL SaveTreeModel()
{
    IAppSession& session = AppSession();
    // Returns FALSE without a message when saving is not possible at all; a warning is kept for a
    // save that was tried and failed. IsEnabled tests the same three conditions for the Save
    // command.
    if (GetProgramOptions().Model.IsEmpty() || !session.ModelFileSavingEnabled() || !session.ModelSaveAllowed())
        return FALSE;
    const BOOL saved = SaveModelFileCommand();
    if (CQuorModelFile* model = session.Model(); !saved && model)
        ShowWarning("The model file " + model->GetModelFileFullPath() +
                    " could not be saved: " + model->GetLastError());
    return saved;
}

bool IsAddableWorkbookExtension(const CString& ext)
{
    for (const char* e : {"Wk3", "Wk4", "Xls", "Xlw", "Xlsx", "Xlsm", "Xlsb"})
        if (ext.CompareNoCase(e) == 0)
            return true;
    return false;
}

std::vector<CString> ModelWorkbooks(const CQuorModelFile& model)
{
    std::vector<CString> workbooks;
    // ForEachSource takes a model that can be changed; the cast is acceptable here because the
    // lambda only reads.
    ForEachSource(const_cast<CQuorModelFile&>(model),
                  [&](CQuorModelFileTable& table, int s)
                  {
                      const CString path = table.GetSource(s)->GetFullPath(model.GetModelDirectory());
                      const CString ext = GetPathExtension(path);
                      // A source without an extension and a Wk1 file are left out of the workbook
                      // list.
                      if (ext.IsEmpty() || ext.CompareNoCase("Wk1") == 0)
                          return;
                      // Several sheets of one workbook are separate sources with the same full
                      // path, so they give one entry, at the place of the first.
                      if (std::find(workbooks.begin(), workbooks.end(), path) == workbooks.end())
                          workbooks.push_back(path);
                  });
    return workbooks;
}

std::vector<CString> ModelSourceFolders(const CQuorModelFile& model)
{
    std::vector<CString> folders;
    ForEachSource(const_cast<CQuorModelFile&>(model),
                  [&](CQuorModelFileTable& table, int s)
                  {
                      CString folder = GetPathFolder(table.GetSource(s)->GetFullPath(model.GetModelDirectory()));
                      // Lowered before the comparison, so C:\Data and c:\data give one entry. The
                      // folders are offered in lower case as a result.
                      folder.MakeLower();
                      if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                          folders.push_back(folder);
                  });
    return folders;
}

int RemoveWorkbookSources(CQuorModelFile& model, const CString& workbook)
{
    int removed = 0;
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
    {
        CQuorModelFileTable& table = *model.m_tables[t];
        // Goes backwards because DeleteAt shifts the later sources down. After source 1 of 0 to 2
        // is deleted, the old source 2 sits at index 1, and it has already been looked at.
        for (int s = table.GetSourceCount() - 1; s >= 0; --s)
            if (IsSamePath(table.GetSource(s)->GetFullPath(model.GetModelDirectory()), workbook))
            {
                table.m_sources.DeleteAt(s);
                ++removed;
            }
    }
    return removed;
}

int SetWorkbookSourcesEnabled(CQuorModelFile& model, const std::vector<CString>& workbooks, bool enabled)
{
    int changed = 0;
    ForEachSource(model,
                  [&](CQuorModelFileTable& table, int s)
                  {
                      CTableFile& source = *table.GetSource(s);
                      const CString path = source.GetFullPath(model.GetModelDirectory());
                      for (const CString& workbook : workbooks)
                          if (IsSamePath(path, workbook))
                          {
                              // The count is of matching sources, including those that already had
                              // the wanted state. The break keeps a source from being counted
                              // twice when the list names its workbook twice.
                              source.m_bEnabled = enabled;
                              ++changed;
                              break;
                          }
                  });
    return changed;
}

int RenameWorkbookSources(CQuorModelFile& model, const CString& oldPath, const CString& newPath)
{
    int changed = 0;
    // Computed once, since the new path is the same for all matching sources.
    const CString relative = MakeRelativePath(model.GetModelDirectory(), newPath);
    ForEachSource(model,
                  [&](CQuorModelFileTable& table, int s)
                  {
                      CTableFile& source = *table.GetSource(s);
                      if (!IsSamePath(source.GetFullPath(model.GetModelDirectory()), oldPath))
                          return;
                      CString text;
                      // Replaces the file and keeps the source's own bracket part, so
                      // book.xlsx[Crudes] renamed to new.xlsx becomes new.xlsx[Crudes].
                      MakeSourceText(relative, source.GetBracketPart(), text);
                      source.m_strSource = text;
                      ++changed;
                  });
    return changed;
}

int MoveFolderSources(CQuorModelFile& model, const CString& oldFolder, const CString& newFolder)
{
    int moved = 0;
    ForEachSource(model,
                  [&](CQuorModelFileTable& table, int s)
                  {
                      CTableFile& source = *table.GetSource(s);
                      // Compares the source's immediate folder, so a source in a subfolder of
                      // oldFolder stays where it is.
                      if (!IsSamePath(GetPathFolder(source.GetFullPath(model.GetModelDirectory())), oldFolder))
                          return;
                      source.Relocate(model.GetModelDirectory(), newFolder);
                      ++moved;
                  });
    return moved;
}

bool ChooseExportWorkbook(TreeCommandUi& ui, const CQuorModelFile& model, bool askOverwrite, CString& path)
{
    CString extension = model.GetWorkbookExtension();
    extension.MakeLower();
    // The path may already be filled in when the function later returns false because overwriting
    // was declined, so callers must go by the result.
    if (!ui.chooseExportWorkbook || !ui.chooseExportWorkbook(model.GetModelDirectory(), extension, path))
        return false;
    // The error_code overload does not throw. If the file cannot be examined the call gives false,
    // the path counts as free and no question is asked.
    std::error_code ec;
    return !askOverwrite || !std::filesystem::is_regular_file(PathToUtf8(path), ec) ||
           (ui.askYesNo && ui.askYesNo("The file already exists. Overwrite?"));
}

bool ChooseImportWorkbook(TreeCommandUi& ui, const CQuorModelFile& model, CString& path, std::vector<CString>& sheets,
                          bool& sheetsRead)
{
    if (!ui.chooseImportWorkbook ||
        !ui.chooseImportWorkbook(model.GetModelDirectory(), model.GetWorkbookExtension(), path))
        return false;
    // From here on the result is true even when the sheets cannot be read: the user did choose a
    // file. The caller has to look at sheetsRead to tell an unreadable workbook from a choice with
    // sheets. After a cancelled dialog sheetsRead is not written.
    CStringList names;
    sheets.clear();
    sheetsRead = GetWorkbookSheetNames(path, names, TRUE) != FALSE;
    if (sheetsRead)
        for (POSITION pos = names.GetHeadPosition(); pos;)
            sheets.push_back(names.GetNext(pos));
    return true;
}

CQuorModelFile* CTreeCommands::Model() const
{
    // May be null. Execute refuses to run a command without a model, which is why the command
    // methods use the result without a test of their own.
    return m_view.GetModelFile();
}

CTreeNode* CTreeCommands::Current() const
{
    // Null when nothing is selected; the commands have to test for it.
    return m_view.Tree().Current();
}

void CTreeCommands::Beep() const
{
    if (m_ui.beep)
        m_ui.beep();
}

void CTreeCommands::InputChanged() const
{
    // The General settings page reads this same flag to decide whether the trees need a refresh.
    if (CQuorModelFile* model = Model())
        model->m_bTablesChanged = true;
}

void CTreeCommands::NotAvailable(const char* service, const char* operation) const
{
    // The report is made even when the interface is suppressed and no box may appear.
    ReportNotAvailable(service, operation);
    if (!m_session.UserInterfaceSuppressed())
        ShowWarning(FormatNotAvailable(service, operation));
}

CQuorModelFileTable* CTreeCommands::SourceTable(const CTreeNode* item, CTableFile** source) const
{
    *source = nullptr;
    CQuorModelFile* model = Model();
    // An item leads to its source through the object id, not through its label: id->name gives the
    // table and id->part the stored source text. The text must match exactly, so whoever changes
    // m_strSource must update the id as well. On failure both the result and *source are null.
    const TreeObjectId* id = item != nullptr ? item->ObjectId() : nullptr;
    if (model == nullptr || id == nullptr || id->domain != TREEDOMAIN_SOURCE)
        return nullptr;
    CQuorModelFileTable* table = model->FindTableLinear(id->name);
    if (table == nullptr)
        return nullptr;
    for (int s = 0; s < table->GetSourceCount(); ++s)
        if (table->GetSource(s)->m_strSource == id->part)
        {
            *source = table->GetSource(s);
            return table;
        }
    return nullptr;
}

void CTreeCommands::AfterSourceChange(const CString& table)
{
    // ASSAYLIB and SUBMODS have further tables that follow from their sources, so these are
    // brought in step before the tree is filled. A change to MODELS reloads everything instead and
    // leaves early, because the fill at the end would be repeated work.
    CQuorModelFile* model = Model();
    if (table == "ASSAYLIB")
        model->SyncAssayTables();
    else if (table == "SUBMODS")
        model->SyncSubmodelTables();
    else if (table == "MODELS")
    {
        m_view.UpdateTree(TREEHINT_RELOAD_ALL);
        return;
    }
    m_view.FillTree();
}

void CTreeCommands::OpenTable()
{
    const CTreeNode* item = Current();
    if (item == nullptr)
        return;
    // Done before the file is handed to another program.
    ReleaseWksFileCache(TRUE);
    CString file, part;
    SplitSourceText(item->Label(), file, part);
    // Source texts are kept in lower case: the file is opened as the file
    // system spells it.
    CString path;
    ResolvePathNoCase(MakeAbsolutePath(m_view.Context().currentModelDirectory, file), path);
    const CString ext = GetPathExtension(path);
    if (IsOpenableWorkbookExtension(ext))
    {
        // Opening by file type is the fallback when the workbook cannot be opened at its sheet.
        if (!OpenTableInExcel(path, part, CString(), CString()))
            OpenFileByType(path);
    }
    else if (ext.CompareNoCase("Mdb") == 0)
    {
        // For a database the parent item's label is the table name, which becomes the bracket part
        // of the text passed on.
        CString source;
        MakeSourceText(path, item->Parent() != nullptr ? item->Parent()->Label() : CString(), source);
        if (!OpenTableInAccess(source, 0, 0, 0))
            OpenFileByType(path);
    }
    else
        OpenFileByType(path);
}

namespace
{
// The "User" folder of the analytics item above the workbook's folder.
CTreeNode* UserAnalyticsFolder(CTreeNode* workbook)
{
    // Expects the workbook two levels below the analytics item: analytics item, folder, workbook.
    // An item that is not that deep gives null, and callers use this to ignore the command.
    CTreeNode* analytics = workbook->Parent() != nullptr ? workbook->Parent()->Parent() : nullptr;
    if (analytics == nullptr)
        return nullptr;
    for (int i = 0; i < analytics->ChildCount(); ++i)
        if (analytics->Child(i)->Label() == TreeString(1949))
            return analytics->Child(i);
    return nullptr;
}

CString Formatted(UINT id, const CString& text)
{
    CString out;
    // The resource text serves as the format and has to contain one string placeholder, for the
    // text given here.
    out.Format(TreeString(id).GetString(), text.GetString());
    return out;
}

// Runs one analytics operation on the bridge; its reason is shown when it fails.
bool OnBridge(const std::function<bool(IDotNetUtilWrapper&)>& operation)
{
    // A new bridge is created for each operation and destroyed before any message appears.
    IDotNetUtilWrapper* bridge = IDotNetUtilWrapper::CreateInstance();
    bridge->Initialize();
    const bool done = operation(*bridge);
    // Copied before Destroy, as the bridge cannot be asked afterwards. A failure without a reason
    // returns false and shows nothing.
    const CString why = bridge->GetLastError();
    IDotNetUtilWrapper::Destroy(bridge);
    if (!done && !why.IsEmpty())
        ShowWarning(why);
    return done;
}
} // namespace

void CTreeCommands::OpenReport()
{
    CTreeNode* item = Current();
    if (item == nullptr)
        return;
    CTreeNode* parent = item->Parent();
    // Two levels up must be the analytics item. Other reports fall through to the end, where the
    // label itself is the path of the file, relative to the model directory.
    if (parent != nullptr && parent->Parent() != nullptr && parent->Parent()->Label() == TreeString(1947))
    {
        // An analytics workbook; a template is first copied into the model
        // folder, and the copy shows under "User".
        const int mode = parent->Label() == TreeString(1948) ? 3 : 4;
        const CString modelFolder = m_view.Context().currentModelDirectory;
        CString path;
        if (!OnBridge(
                [&](IDotNetUtilWrapper& bridge)
                {
                    // Success is judged by the path that comes back: an empty one means nothing
                    // can be opened.
                    path = bridge.OpenAnalyticsWorkbook(modelFolder, m_view.AnalyticsFolder(), false,
                                                        item->Label() + ".xlsx", mode);
                    return !path.IsEmpty();
                }))
            return;
        // The new item is named after the returned path and not after the template's item, so it
        // shows the name the copy really has.
        if (mode == 3)
            if (CTreeNode* user = UserAnalyticsFolder(item))
                AddUserAnalytics(user, GetPathFileTitle(path));
        // With the desktop's spreadsheet program.
        CString error;
        if (!ShellOpenDocument(path, &error))
            ShowWarning("Unable to open " + path + ": " + error);
        return;
    }
    OpenFileByType(MakeAbsolutePath(m_view.Context().currentModelDirectory, item->Label()));
}

void CTreeCommands::OpenFlowsheet()
{
    if (const CTreeNode* item = Current())
        OpenFileByType(MakeAbsolutePath(m_view.Context().currentModelDirectory, item->Label()));
}

BOOL CTreeCommands::AddTableSources()
{
    CTreeNode* item = Current();
    CQuorModelFile* model = Model();
    const TreeObjectId* id = item != nullptr ? item->ObjectId() : nullptr;
    // Only a table item qualifies. For a source or folder item the table stays null and the
    // command beeps.
    CQuorModelFileTable* table =
        id != nullptr && id->domain == TREEDOMAIN_TABLE ? model->FindTableLinear(id->name) : nullptr;
    if (table == nullptr)
    {
        Beep();
        return FALSE;
    }
    const CString tableName = table->m_strName;
    std::vector<CString> paths;
    if (!m_ui.chooseSourceFiles || !m_ui.chooseSourceFiles(model->GetModelDirectory(), paths) || paths.empty())
        return FALSE;
    InputChanged();
    const WorkbookReaders readers = WorkbookReaders::Default();
    // Adds a tree item for one new source, so the whole tree need not be filled again for each
    // file.
    const auto addItem = [&](int index)
    {
        m_view.Tree().AppendNode(*item, [&](CTreeNode&)
                                 { return m_view.AddSourceItem(item, *table, *table->GetSource(index), *model); });
    };
    for (const CString& path : paths)
    {
        // Skips this file only; the remaining chosen files are still handled.
        if (HasControlCharacter(path))
        {
            ShowWarning("The file \"" + Printable(path) +
                        "\" holds a line break or another control character; it was not added.");
            continue;
        }
        CStringList sheets;
        // A file whose sheets cannot be listed brings a warning, except for the USER and RWXLTS
        // tables. The warning does not stop the file from being added.
        if (!readers.listSheets(path, sheets) && tableName != "USER" && tableName != "RWXLTS")
            ShowWarning("Unable to read sheet information from table " + path +
                        ".\n\nThis table might be in an unrecognizable format.");
        const COleDateTime stamp = GetFileModificationTime(path);
        const CString relative = MakeRelativePath(model->GetModelDirectory(), path);
        // Without sheets the file as a whole becomes the source, with no bracket part.
        if (sheets.IsEmpty())
        {
            // A negative index means that the table already has this source. No item is added
            // then, so the tree does not show it twice.
            const int index = table->AddSourceText(relative, true, stamp);
            if (index < 0)
                ShowWarning("File " + path + " is already assigned to the specified table.");
            else
                addItem(index);
            continue;
        }
        std::vector<CString> offered, chosen;
        for (POSITION p = sheets.GetHeadPosition(); p;)
            offered.push_back(sheets.GetNext(p));
        // Cancelling the sheet choice drops this file and goes on to the next.
        if (!m_ui.selectSheets || !m_ui.selectSheets(tableName, offered, chosen))
            continue;
        // Each chosen sheet becomes a source of its own: picking two sheets of book.xlsx adds two
        // source texts and two items, both with the file's time stamp.
        for (const CString& sheet : chosen)
        {
            CString text;
            MakeSourceText(relative, sheet, text);
            const int index = table->AddSourceText(text, true, stamp);
            if (index < 0)
                ShowWarning("Table " + path + "[" + sheet +
                            "] is already assigned to the specified table.\n\nAssignment ignored.");
            else
                addItem(index);
        }
    }
    m_view.Tree().SetExpanded(*item, true);
    // The new items of other tables are already in the tree. These three tables affect more than
    // their own sources and need the follow-up.
    if (tableName == "ASSAYLIB" || tableName == "SUBMODS" || tableName == "MODELS")
        AfterSourceChange(tableName);
    return TRUE;
}

void CTreeCommands::AddWorkbookTables()
{
    CQuorModelFile* model = Model();
    CString path;
    if (!m_ui.chooseWorkbookFile || !m_ui.chooseWorkbookFile(model->GetModelDirectory(), path))
        return;
    if (HasControlCharacter(path))
    {
        ShowWarning("The file \"" + Printable(path) +
                    "\" holds a line break or another control character; it was not added.");
        return;
    }
    if (!IsAddableWorkbookExtension(GetPathExtension(path)))
    {
        ShowWarning(kNoWorkbook);
        return;
    }
    CAddWorkbookModel sheets(path, *model);
    // The dialog opens only when Classify succeeds.
    const bool accepted = sheets.Classify() && m_ui.addWorkbookDialog && m_ui.addWorkbookDialog(sheets);
    // Comes before the test of the result, so that it also runs after a cancelled dialog or a
    // failed Classify.
    CloseSharedExcel();
    if (!accepted)
        return;
    InputChanged();
    // The present sheets the user dropped stop being sources of their tables.
    for (const auto& [table, sheet] : sheets.RemovedSheets())
        if (CQuorModelFileTable* entry = model->FindTableLinear(table))
            for (int s = entry->GetSourceCount() - 1; s >= 0; --s)
            {
                // A source goes only if both its file and its sheet match, so other sheets of the
                // workbook and same-named sheets of other files stay. The loop runs backwards
                // because it deletes.
                const CTableFile& source = *entry->GetSource(s);
                if (IsSamePath(source.GetFullPath(model->GetModelDirectory()), path) &&
                    source.GetBracketPart().CompareNoCase(sheet) == 0)
                    entry->m_sources.DeleteAt(s);
            }
    m_view.UpdateTree(TREEHINT_RELOAD_ALL);
    // The model is read again from its saved file; when it cannot be saved
    // the changes stay in memory, as the warning says.
    const auto saveAndLoad = [&session = m_session]()
    {
        // Loading after a failed save would bring back the old file and lose the changes just
        // made, so the load depends on the save.
        if (SaveTreeModel())
            session.LoadModel();
    };
    // The lambda captures the session and not this object, so it can be run later without needing
    // the command object.
    if (m_ui.later)
        m_ui.later(saveAndLoad);
    else
        saveAndLoad();
}

void CTreeCommands::SuppressSource()
{
    CTreeNode* item = Current();
    // A source item is recognised by its parent being a table.
    if (item == nullptr || item->Parent() == nullptr || item->Parent()->Image() != IMG_TABLE)
    {
        Beep();
        return;
    }
    // Items under SERVERS stand for servers and not for table files, so SourceTable is not asked
    // about them.
    if (item->Parent()->Label() == "SERVERS")
    {
        SuppressServer();
        return;
    }
    CTableFile* source = nullptr;
    CQuorModelFileTable* table = SourceTable(item, &source);
    if (table == nullptr)
    {
        Beep();
        return;
    }
    InputChanged();
    // The same command suppresses and restores: each call flips the state.
    source->m_bEnabled = !source->m_bEnabled;
    // Three outcomes: a disabled source gets the disabled image, an enabled one with an existing
    // file the image of its type, and an enabled one without a file the image for no icon.
    int image = IMG_DISABLED_SOURCE;
    if (source->m_bEnabled)
    {
        const CString path = source->GetFullPath(Model()->GetModelDirectory());
        image = FileExists(path) ? m_view.GetFileImageIndex(path, source->GetBracketPart()) : IMG_FILE_NO_ICON;
    }
    m_view.Tree().SetImage(*item, image);
    AfterSourceChange(table->m_strName);
}

void CTreeCommands::SuppressItem()
{
    const CTreeNode* item = Current();
    if (item == nullptr || item->Parent() == nullptr)
        return;
    // Chooses by the parent's image, or by the object id for equations, so one command id serves
    // sources, formulas and equations. For any other item nothing happens.
    if (item->Parent()->Image() == IMG_TABLE)
        SuppressSource();
    else if (item->Parent()->Image() == IMG_FORMULAS)
        SuppressPropertyFormula();
    else if (item->ObjectId() != nullptr && item->ObjectId()->domain == TREEDOMAIN_EQUATION)
        SuppressEquationNode();
}

void CTreeCommands::RemoveSource()
{
    CTreeNode* item = Current();
    if (item == nullptr || item->Parent() == nullptr)
        return;
    // Asked before the item is checked any further. Without an askYesNo hook the answer counts as
    // no.
    if (item->Parent()->Label() == "SUBMODS" &&
        !(m_ui.askYesNo && m_ui.askYesNo("Do you really want to delete the SUBMODS table?")))
        return;
    const int code = item->Code();
    // Output files, results files and the entries of a Tibo table are not removed by this command;
    // it beeps.
    if (code == TREECODE_OUTPUT_FILE || code == TREECODE_RESULTS_FILE || item->Parent()->Image() == IMG_TIBO_TABLE)
    {
        Beep();
        return;
    }
    CTableFile* source = nullptr;
    CQuorModelFileTable* table = SourceTable(item, &source);
    if (table == nullptr)
    {
        Beep();
        return;
    }
    // Copied because it is needed after the source and its item have been removed.
    const CString tableName = table->m_strName;
    InputChanged();
    table->RemoveSource(source);
    m_view.Tree().RemoveNode(item);
    AfterSourceChange(tableName);
}

void CTreeCommands::RemoveWorkbookTables()
{
    CQuorModelFile* model = Model();
    const std::vector<CString> workbooks = ModelWorkbooks(*model);
    if (workbooks.empty())
    {
        ShowWarning(kNoWorkbook);
        return;
    }
    std::vector<CString> chosen;
    if (!m_ui.chooseWorkbooks || !m_ui.chooseWorkbooks(200, workbooks, chosen) || chosen.empty())
        return;
    // Acts on the first chosen workbook, unlike SetWorkbookSuppression, which passes on the whole
    // selection.
    RemoveWorkbookSources(*model, chosen.front());
    InputChanged();
    m_view.UpdateTree(TREEHINT_RELOAD_ALL);
}

void CTreeCommands::SetWorkbookSuppression(bool suppress)
{
    CQuorModelFile* model = Model();
    const std::vector<CString> workbooks = ModelWorkbooks(*model);
    if (workbooks.empty())
    {
        ShowWarning(kNoWorkbook);
        return;
    }
    std::vector<CString> chosen;
    if (!m_ui.chooseWorkbooks || !m_ui.chooseWorkbooks(210, workbooks, chosen))
        return;
    // The parameter says whether to suppress while the function takes whether to enable, hence the
    // negation.
    SetWorkbookSourcesEnabled(*model, chosen, !suppress);
    InputChanged();
    m_view.UpdateTree(TREEHINT_RELOAD_ALL);
}

void CTreeCommands::RenameWorkbook()
{
    CQuorModelFile* model = Model();
    const std::vector<CString> workbooks = ModelWorkbooks(*model);
    if (workbooks.empty())
    {
        ShowWarning(kNoWorkbook);
        return;
    }
    CString oldPath, newPath;
    if (!m_ui.changeNameDialog || !m_ui.changeNameDialog(true, workbooks, oldPath, newPath))
        return;
    // The file must already exist under the new name: the command points the sources at it and
    // does not rename anything on disk.
    if (!FileExists(newPath))
    {
        ShowWarning("An invalid file name [" + newPath + "] was specified.");
        return;
    }
    // The model is marked as changed only if at least one source used the old path.
    if (RenameWorkbookSources(*model, oldPath, newPath) > 0)
        InputChanged();
    m_view.UpdateTree(TREEHINT_RELOAD_ALL);
}

void CTreeCommands::ChangeDirectory()
{
    CQuorModelFile* model = Model();
    CString oldFolder, newFolder;
    // The first argument tells the shared dialog whether it deals with workbooks (true, as in
    // RenameWorkbook) or folders (false).
    if (!m_ui.changeNameDialog || !m_ui.changeNameDialog(false, ModelSourceFolders(*model), oldFolder, newFolder))
        return;
    if (!DirectoryExists(newFolder))
    {
        ShowWarning("An invalid directory name [" + newFolder + "] was specified.");
        return;
    }
    InputChanged();
    // The same folder in a different case is not a move, so the sources keep their texts.
    if (newFolder.CompareNoCase(oldFolder) != 0)
        MoveFolderSources(*model, oldFolder, newFolder);
    m_view.FillTree();
}

void CTreeCommands::ShowUnusedTables()
{
    // The switch lies outside this object; IsChecked reads it for the menu's check mark.
    SetShowUnusedTablesSwitch(!ShowUnusedTablesSwitch());
    m_view.FillTree();
}

void CTreeCommands::ExpandBranch(bool expand)
{
    // Held in a std::function so that the lambda can call itself. It visits the whole branch and
    // not only the first level.
    const std::function<void(CTreeNode&)> walk = [&](CTreeNode& node)
    {
        if (node.ChildCount() > 0)
            m_view.Tree().SetExpanded(node, expand);
        for (int i = 0; i < node.ChildCount(); ++i)
            walk(*node.Child(i));
    };
    // With no current item all top-level branches are walked.
    if (CTreeNode* item = Current())
        walk(*item);
    else
        for (int i = 0; i < m_view.Tree().Root().ChildCount(); ++i)
            walk(*m_view.Tree().Root().Child(i));
}

bool CTreeCommands::BeginLabelEdit()
{
    const CTreeNode* item = Current();
    if (m_session.UserInterfaceSuppressed() || item == nullptr)
        return false;
    // Looks at all ancestors, however deep the item lies: nothing below the item with this label
    // can be renamed.
    for (const CTreeNode* up = item->Parent(); up != nullptr; up = up->Parent())
        if (up->Label() == TreeString(110))
            return false;
    // Editable are items with a file source's image: no icon, disabled, or a file type image,
    // which start at IMG_FIRST_FILE_TYPE.
    const int kind = item->Image();
    if (kind == IMG_FILE_NO_ICON || kind == IMG_DISABLED_SOURCE || kind >= IMG_FIRST_FILE_TYPE)
        return true;
    Beep();
    return false;
}

void CTreeCommands::EndLabelEdit(const CString& text)
{
    CTreeNode* item = Current();
    if (m_session.UserInterfaceSuppressed() || item == nullptr)
        return;
    CTableFile* source = nullptr;
    if (SourceTable(item, &source) == nullptr)
    {
        Beep();
        return;
    }
    // An empty or unchanged text ends the edit without a message and without marking the model.
    if (text.IsEmpty() || text == item->Label())
        return;
    if (HasControlCharacter(text))
    {
        ShowWarning("The source \"" + Printable(text) +
                    "\" holds a line break or another control character; it was not taken.");
        return;
    }
    CString file, part;
    // Splitting and joining again stores the text in the form MakeSourceText gives, whatever way
    // the user typed it.
    SplitSourceText(text, file, part);
    CString sourceText;
    MakeSourceText(file, part, sourceText);
    const CString modelDir = Model()->GetModelDirectory();
    const CString full = MakeAbsolutePath(modelDir, file);
    int image = IMG_FILE_NO_ICON;
    COleDateTime stamp;
    // The stamp stays null if the file does not exist. A missing file is accepted as a source and
    // shown without an icon.
    stamp.SetStatus(COleDateTime::null);
    if (FileExists(full))
    {
        image = m_view.GetFileImageIndex(full, part);
        stamp = GetFileModificationTime(full);
    }
    // Comes last so that it overrides the file's image: renaming a suppressed source does not make
    // it look enabled.
    if (!source->m_bEnabled)
        image = IMG_DISABLED_SOURCE;
    // Must be set before the label is built below, because GetFullPath is asked of the source with
    // its new text.
    source->m_strSource = sourceText;
    source->m_timeStamp = stamp;
    const CString& base = m_view.Context().currentModelDirectory;
    // Two base folders are involved: the source text is resolved against the model's directory,
    // while the label is relative to the directory the view works in.
    CString label = MakeRelativePath(base, source->GetFullPath(modelDir));
    if (!part.IsEmpty())
    {
        CString withPart;
        MakeSourceText(label, part, withPart);
        label = withPart;
    }
    // The item keeps naming its source by the new text.
    TreeObjectId id = *item->ObjectId();
    // Without the new text in the id, SourceTable would no longer find this source, and
    // suppressing, removing or renaming it again would only beep.
    id.part = sourceText;
    item->SetPayload(id);
    m_view.Tree().SetImage(*item, image);
    m_view.Tree().SetLabel(*item, ReduceToRootRelativePath(base, label));
    InputChanged();
}

bool CTreeCommands::PromptForNewName(const CString& oldName, CString& newName) const
{
    CString name = oldName;
    // The hook gets the old name as the starting text and edits it in place.
    if (!m_ui.askName || !m_ui.askName(TreeString(1953), name))
        return false;
    // A name that differs only in case counts as unchanged and is refused.
    if (name.CompareNoCase(oldName) == 0)
    {
        ShowWarning(TreeString(1955));
        return false;
    }
    // A name that would leave the folder, or is too long, is refused.
    const CString problem = CheckAnalyticsName(name);
    if (!problem.IsEmpty())
    {
        ShowWarning(problem);
        return false;
    }
    // Written only on success, so a refused name leaves the caller's variable alone.
    newName = name;
    return true;
}

void CTreeCommands::AddUserAnalytics(CTreeNode* user, const CString& title)
{
    // An empty folder shows a placeholder item, which has to go before the first real workbook is
    // added. AnalyticsDelete puts it back when the last one is removed.
    if (user->ChildCount() > 0 && user->Child(0)->Label() == TreeString(1951))
        m_view.Tree().RemoveNode(user->Child(0));
    m_view.Tree().AppendNode(*user, [&](CTreeNode&) { return user->InsertChild(title, IMG_LISTING); });
    m_view.Tree().SortChildren(*user);
}

void CTreeCommands::AnalyticsCopy()
{
    CTreeNode* item = Current();
    CTreeNode* user = item != nullptr ? UserAnalyticsFolder(item) : nullptr;
    if (user == nullptr)
        return;
    const CString& group = item->Parent()->Label();
    // Tells the bridge which folder the original comes from: 2 for the folder labelled 1948, 1 for
    // the user folder, 0 for any other.
    const int origin = group == TreeString(1948) ? 2 : group == TreeString(1949) ? 1 : 0;
    CString name;
    if (!PromptForNewName(item->Label(), name))
        return;
    // The name is checked against the user folder whatever group the original belongs to, since
    // that is where the copy appears.
    if (CQuorTreeViewBase::HasChildWithLabel(user, name))
    {
        ShowWarning(Formatted(1973, name));
        return;
    }
    const CString modelFolder = m_view.Context().currentModelDirectory;
    const CString from = item->Label() + ".xlsx";
    if (!OnBridge(
            [&](IDotNetUtilWrapper& bridge)
            {
                return bridge.CopyAnalyticsWorkbook(modelFolder, m_view.AnalyticsFolder(), false, from, name + ".xlsx",
                                                    origin) != 0;
            }))
        return;
    // Reached only after the copy has succeeded, so the tree does not show a workbook that was not
    // created.
    AddUserAnalytics(user, name);
}

void CTreeCommands::AnalyticsRename()
{
    CTreeNode* item = Current();
    // Workbooks in the folder labelled 1948 cannot be renamed; the command ends silently.
    // AnalyticsDelete makes the same exception.
    if (item == nullptr || item->Parent()->Label() == TreeString(1948))
        return;
    CString name;
    if (!PromptForNewName(item->Label(), name))
        return;
    CTreeNode* user = UserAnalyticsFolder(item);
    if (user == nullptr)
        return;
    if (CQuorTreeViewBase::HasChildWithLabel(user, name))
    {
        ShowWarning(Formatted(1973, name));
        return;
    }
    const CString modelFolder = m_view.Context().currentModelDirectory;
    if (!OnBridge(
            [&](IDotNetUtilWrapper& bridge)
            {
                return bridge.RenameAnalyticsWorkbook(modelFolder, m_view.AnalyticsFolder(), false,
                                                      item->Label() + ".xlsx", name + ".xlsx") != 0;
            }))
        return;
    m_view.Tree().SetLabel(*item, name);
    // The new name may belong at another place in the order.
    m_view.Tree().SortChildren(*item->Parent());
}

void CTreeCommands::AnalyticsDelete()
{
    CTreeNode* item = Current();
    if (item == nullptr || item->Parent()->Label() == TreeString(1948))
        return;
    // Fetched now because the item no longer exists once its node has been removed, while its
    // folder is still needed below.
    CTreeNode* parent = item->Parent();
    if (!(m_ui.askYesNo && m_ui.askYesNo(Formatted(1969, item->Label()))))
        return;
    const CString modelFolder = m_view.Context().currentModelDirectory;
    if (OnBridge(
            [&](IDotNetUtilWrapper& bridge) {
                return bridge.DeleteAnalyticsWorkbook(modelFolder, m_view.AnalyticsFolder(), false,
                                                      item->Label() + ".xlsx") != 0;
            }))
        m_view.Tree().RemoveNode(item);
    // After a failed delete the node is still there, so the count is not zero and no placeholder
    // appears beside it.
    if (parent->ChildCount() == 0)
        m_view.Tree().AppendNode(*parent,
                                 [&](CTreeNode&) { return parent->InsertChild(TreeString(1951), IMG_PLACEHOLDER); });
}

BOOL CTreeCommands::Save()
{
    return SaveTreeModel();
}

void CTreeCommands::MatrixTool(UINT id)
{
    const CTreeNode* item = Current();
    if (item == nullptr || item->Image() != IMG_MATRIX_FILE)
    {
        Beep();
        return;
    }
    MatrixToolHooks hooks;
    hooks.nameDialog = m_ui.reportNameDialog;
    // Lets a tool have the tree filled again, so that files it has written can show up.
    hooks.refill = [this]() { m_view.FillTree(); };
    // Copied so that the tool does not depend on the item if the tree is refilled while it runs.
    const CString label = item->Label();
    CQuorModelFile& model = *Model();
    // The last branch takes whatever id is left; Execute passes just the three matrix tool ids, so
    // that is ID_SIMPLIFY_MPS.
    if (id == ID_RECURSION_VALIDATION)
        RunRecursionValidationTool(model, label, hooks);
    else if (id == ID_TREE_NLP_EXPORT)
        RunNlpExportTool(model, label, hooks);
    else
        RunSimplifyMpsTool(model, label, hooks);
}

void CTreeCommands::MakePeriodicScheduling()
{
    CQuorModelFile* model = Model();
    // Nothing is done, and the model is not marked, only when both the type and the switch are
    // already set. If one of them differs, both are set.
    if (model->m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC &&
        model->m_settings.m_QuorSkedOn.GetValue() != 0)
        return;
    InputChanged();
    model->m_settings.m_QuorSkedOn.SetValue(1);
    model->SetModelType(MODELTYPE_PERIODIC);
    m_view.FillTree();
    Services::Get().frame().ShowScheduleButtons();
}

void CTreeCommands::SetSpreadsheetExtension(const char* extension)
{
    // The extension is kept in two places, the setting and the model's own member, and they have
    // to be written together to agree.
    Model()->m_settings.m_ModelExt.SetValue(extension);
    Model()->m_strWorkbookExt = extension;
    m_view.FillTree();
}

BOOL CTreeCommands::IsChecked(UINT id) const
{
    return id == ID_SHOW_UNUSED_TABLES && ShowUnusedTablesSwitch();
}

BOOL CTreeCommands::IsEnabled(UINT id) const
{
    switch (id)
    {
    case ID_FILE_SAVE:
        // The same conditions as in SaveTreeModel, which would otherwise return without a message.
        return !GetProgramOptions().Model.IsEmpty() && m_session.ModelFileSavingEnabled() &&
               m_session.ModelSaveAllowed();
    case ID_WINDOW_NEW: return FALSE;
    default: return Model() != nullptr;
    }
}

BOOL CTreeCommands::Execute(UINT id)
{
    // The commands below dereference Model() without a test, so this check has to come first.
    if (Model() == nullptr)
        return FALSE;
    switch (id)
    {
    // TRUE says that the id was handled, not that the command had an effect: a cancelled dialog or
    // a beep also ends here with TRUE. For ids listed here the methods' own results are dropped.
    case ID_TREE_OPEN_TABLE: OpenTable(); return TRUE;
    case ID_TREE_OPEN_REPORT: OpenReport(); return TRUE;
    case ID_TREE_OPEN_FLOWSHEET: OpenFlowsheet(); return TRUE;
    case ID_TREE_ADD_TABLE: AddTableSources(); return TRUE;
    case ID_TREE_ADD_WORKBOOK_TABLES: AddWorkbookTables(); return TRUE;
    case ID_TREE_SUPPRESS_SOURCE: SuppressSource(); return TRUE;
    case ID_TREE_ALT_S: SuppressItem(); return TRUE;
    case ID_TREE_REMOVE_SOURCE: RemoveSource(); return TRUE;
    case ID_TREE_REMOVE_WORKBOOK_TABLES: RemoveWorkbookTables(); return TRUE;
    case ID_TREE_SUPPRESS_WORKBOOK: SetWorkbookSuppression(true); return TRUE;
    case ID_TREE_UNSUPPRESS_WORKBOOK: SetWorkbookSuppression(false); return TRUE;
    case ID_TREE_RENAME_WORKBOOK: RenameWorkbook(); return TRUE;
    case ID_TREE_CHANGE_DIRECTORY: ChangeDirectory(); return TRUE;
    case ID_SHOW_UNUSED_TABLES: ShowUnusedTables(); return TRUE;
    case ID_EXPAND_TREE: ExpandBranch(true); return TRUE;
    case ID_COLLAPSE_TREE: ExpandBranch(false); return TRUE;
    case ID_TREE_ANALYTICS_COPY: AnalyticsCopy(); return TRUE;
    case ID_TREE_ANALYTICS_RENAME: AnalyticsRename(); return TRUE;
    case ID_TREE_ANALYTICS_DELETE: AnalyticsDelete(); return TRUE;
    case ID_FILE_SAVE: Save(); return TRUE;
    case ID_TREE_MODEL_TYPE_STANDARD: theApp.ConvertToStandardModel(); return TRUE;
    case ID_TREE_MODEL_TYPE_PERIODIC: theApp.ConvertToPeriodicModel(); return TRUE;
    case ID_TREE_MODEL_TYPE_GLOBAL: theApp.ConvertToGlobalModel(); return TRUE;
    case ID_TREE_MODEL_TYPE_GLOBAL_PERIODIC: theApp.ConvertToGlobalPeriodicModel(); return TRUE;
    case ID_TREE_MODEL_TYPE_PERIODIC_SX: MakePeriodicScheduling(); return TRUE;
    case ID_TREE_EXT_XLS: SetSpreadsheetExtension("Xls"); return TRUE;
    case ID_TREE_EXT_XLSX: SetSpreadsheetExtension("Xlsx"); return TRUE;
    case ID_TREE_EXT_XLW: SetSpreadsheetExtension("Xlw"); return TRUE;
    case ID_TREE_ADD_SERVER: AddServer(); return TRUE;
    case ID_TREE_COPY_SERVER: CopyServer(); return TRUE;
    case ID_TREE_EDIT_SERVER: EditServer(); return TRUE;
    case ID_TREE_REMOVE_SERVER: RemoveServer(); return TRUE;
    case ID_TREE_SUPPRESS_SERVER: SuppressServer(); return TRUE;
    case ID_TREE_ADD_TIBO: AddTiboTable(); return TRUE;
    case ID_TREE_COPY_TIBO: CopyTiboTable(); return TRUE;
    case ID_TREE_EDIT_TIBO: EditTiboTable(); return TRUE;
    case ID_TREE_REMOVE_TIBO: RemoveTiboTable(); return TRUE;
    case ID_TREE_SUPPRESS_TIBO: SuppressTiboTable(); return TRUE;
    case ID_TREE_ADD_FORMULA: AddPropertyFormula(); return TRUE;
    case ID_TREE_EDIT_FORMULA: EditPropertyFormula(); return TRUE;
    case ID_TREE_REMOVE_FORMULA: RemovePropertyFormula(); return TRUE;
    case ID_TREE_SUPPRESS_FORMULA: SuppressPropertyFormula(); return TRUE;
    case ID_TREE_ADD_EQUATION: AddUserEquation(); return TRUE;
    case ID_TREE_CREATE_EQUATION_GROUP: CreateEquationGroup(); return TRUE;
    case ID_TREE_EDIT_EQUATION_GROUP: EditEquationGroup(); return TRUE;
    case ID_TREE_EDIT_EQUATION: EditUserEquation(); return TRUE;
    // Groups and single equations share one method, which works on the selected node.
    case ID_TREE_SUPPRESS_EQUATION_GROUP:
    case ID_TREE_SUPPRESS_EQUATION: SuppressEquationNode(); return TRUE;
    case ID_TREE_REMOVE_EQUATION_GROUP: RemoveEquationGroup(); return TRUE;
    case ID_TREE_REMOVE_EQUATION: RemoveUserEquation(); return TRUE;
    // Copying a group, an equation or a formula has no handler: nothing happens.
    case ID_TREE_COPY_EQUATION_GROUP:
    case ID_TREE_COPY_EQUATION:
    case ID_TREE_COPY_FORMULA: return TRUE;
    case ID_TREE_EXPORT_EQUATIONS: ExportEquationsToExcel(); return TRUE;
    case ID_TREE_IMPORT_EQUATIONS: ImportEquationsFromExcel(); return TRUE;
    case ID_TREE_PLANNING_MODEL_UPDATE: NotAvailable("The planning integration", "Planning Model Update"); return TRUE;
    case ID_TREE_ANALYZE_MATRIX:
        // The missing program is reported before the item is looked at, so the message appears
        // even with nothing selected.
        if (!GetAnalysisPrograms().HasMatrixAnalysis())
            NotAvailable("The matrix analysis program", "Analyze");
        else if (const CTreeNode* item = Current(); item != nullptr)
            LaunchMatrixAnalysis(Model(), item->Label());
        return TRUE;
    case ID_TREE_SOLUTION_BROWSER: OpenSolutionBrowser(); return TRUE;
    case ID_TREE_MANAGE_ASSAY_DATA:
    case ID_TREE_MANAGE_MICROCUT_DATA:
        // Both ids make the same call; the last argument tells which of the two was chosen.
        if (const CTreeNode* item = Current())
            GetIntegration().ManageAssayData(Model(), item->Label(), id == ID_TREE_MANAGE_MICROCUT_DATA);
        return TRUE;
    case ID_RECURSION_VALIDATION:
    case ID_TREE_NLP_EXPORT:
    case ID_SIMPLIFY_MPS: MatrixTool(id); return TRUE;
    case ID_TREE_MODEL_SETTINGS:
        if (const CTreeNode* item = Current(); item != nullptr && item->Image() == IMG_SETTINGS_PAGE)
            RunSettingsPage(*Model(), item->Label());
        return TRUE;
    // The empty section asks for the non-default settings of every section.
    case ID_TREE_NON_DEFAULT_SETTINGS: ShowNonDefaultSettings(*Model(), CString()); return TRUE;
    case ID_TREE_PAGE_NON_DEFAULT_SETTINGS:
        if (const CTreeNode* item = Current())
        {
            // As in RunSettingsPage, the solver comes from the session's open model and not from
            // the tree's model, so the page and its list refer to the same solver.
            const CQuorModelFile* open = m_session.Model();
            const bool cplex = open && open->m_settings.m_UseCplex.GetValue() != 0;
            ShowNonDefaultSettings(*Model(), NonDefaultSettingsSection(item->Label(), cplex));
        }
        return TRUE;
    // The commands of features not built here say so.
    default: return RunTreeFeatureCommand(m_view, m_ui, id);
    }
}
