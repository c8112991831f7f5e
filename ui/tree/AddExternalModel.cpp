/*
 * Adds an external model to the planner's model as a named block. RunAddExternalModel leads the
 * command: it starts the engine, lets the caller's dialog fill a CAddExternalModelDlgModel,
 * refuses a name in use, and has the engine add the block, which logs to a file in the model
 * folder. For a flowsheet it then reads a block-types file into a map and uses it to set flags and
 * limits on the new block's variables. All windows are reached through the callbacks in
 * AddExternalModelUi, so the code itself shows none.
 */
#include "ui/tree/AddExternalModel.h"

#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/ModelFolderFiles.h"
#include "util/ProfileLog.h"
#include "util/TimingTrace.h"
#include "util/RegistryHelpers.h"
#include "util/PathUtils.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/os/NoFollowFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// OnBrowse compares these without regard to case, so "dll" and "DLL" both pass.
const char* const kModelExtensions[] = {"Dll", "qvt", "smc", "mps", "scd", "cme", "cmb", "mrl", "atmlz"};

// The file name without its folder and extension.
CString FileTitle(const CString& path)
{
    std::string s = path.str();
    // Both kinds of slash end a folder, whatever the platform.
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    const std::size_t dot = s.rfind('.');
    // Only the last extension goes, so "unit.a.dll" gives "unit.a". A name that starts with its
    // only dot, such as ".dll", is kept whole.
    if (dot != std::string::npos && dot > 0)
        s = s.substr(0, dot);
    return CString(s.c_str());
}

CString ExtensionOf(const CString& path)
{
    // Gives the extension without a dot, whether or not GetPathExtension returns one.
    CString extension = GetPathExtension(path);
    if (extension.Left(1) == ".")
        extension = extension.Mid(1);
    return extension;
}

bool IsTrue(const CString& text)
{
    // Any other text, "1" and the empty string included, counts as false.
    return text.CompareNoCase("True") == 0;
}

} // namespace

const std::vector<CAddExternalModelDlgModel::ModelType>& CAddExternalModelDlgModel::ModelTypes()
{
    // The texts double as keys: OnSelchangeModelType finds the code by comparing the selected text
    // with them. EXTMODEL_TEV_ATMLZ is not offered here, because OnOK derives it from the file's
    // extension.
    static const std::vector<ModelType> types = {{"TEV Exported Model", EXTMODEL_TEV_MODEL},
                                                 {"TEV Exported Flowsheet", EXTMODEL_TEV_FLOWSHEET},
                                                 {"Hybrid Model", EXTMODEL_HYBRID},
                                                 {"SCD Model (Open Form)", EXTMODEL_SCD_OPEN},
                                                 {"SCD Model (Closed Form)", EXTMODEL_SCD_CLOSED},
                                                 {"Marlo Exported Model", EXTMODEL_MARLO},
                                                 {"QVT Model", EXTMODEL_QVT}};
    return types;
}

void CAddExternalModelDlgModel::OnSelchangeModelType(const CString& text)
{
    m_strModelType = text;
    // Reset first, so a text that matches no entry leaves EXTMODEL_NONE and not the code of the
    // previous choice.
    m_nModelType = EXTMODEL_NONE;
    for (const ModelType& type : ModelTypes())
        if (text == type.text)
        {
            m_nModelType = type.code;
            break;
        }
}

// Judges the path by its extension alone. A refused path leaves the location and the name as they
// were.
BOOL CAddExternalModelDlgModel::OnBrowse(const CString& path, CString& warning)
{
    warning.Empty();
    const CString extension = ExtensionOf(path);
    bool known = false;
    for (const char* e : kModelExtensions)
        known = known || extension.CompareNoCase(e) == 0;
    if (!known)
    {
        warning = "Unable to find Dll file.";
        return FALSE;
    }
    m_strLocation = path;
    // A name already typed is kept. Otherwise it comes from the file, cut to eight characters:
    // "compressor.dll" gives "compress".
    if (m_strName.IsEmpty())
        m_strName = FileTitle(path).Left(8);
    return TRUE;
}

BOOL CAddExternalModelDlgModel::OnOK(CString& error)
{
    error.Empty();
    // The file is opened only when the name has to be taken from it. If that fails, the name stays
    // empty and the caller gets the error.
    if (m_strName.IsEmpty())
    {
        std::ifstream in(PathToUtf8(m_strLocation));
        if (!in)
        {
            error = "The file " + m_strLocation + " cannot be read.";
            return FALSE;
        }
        m_strName = FileTitle(m_strLocation);
    }
    // The cut comes before the replacement, which keeps the length: "Feed Pump 1" becomes "Feed
    // Pum" and then "Feed_Pum".
    m_strName = m_strName.Left(8);
    m_strName.Replace(" ", "_");
    // The list has one entry for exported models, and an atmlz file under it gets a code of its
    // own.
    if (m_nModelType == EXTMODEL_TEV_MODEL && ExtensionOf(m_strLocation).CompareNoCase("atmlz") == 0)
        m_nModelType = EXTMODEL_TEV_ATMLZ;
    return TRUE;
}

// Fills the map with one entry per variable of each block type, keyed by "TYPE.VARIABLE" in upper
// case. A map that already has entries is left alone, which lets a caller keep it as a cache.
void LoadBlockTypes(const CString& path, BlockTypeMap& map, CString& error)
{
    error.Empty();
    if (!map.empty())
        return;
    std::ifstream probe(PathToUtf8(path));
    // A file that cannot be opened is no error: the map stays empty and later lookups find
    // nothing. Only a file that opens but does not load sets the error.
    if (!probe)
        return;
    CXmlDocument document;
    if (!document.LoadFile(path))
    {
        error = "The block-types file cannot be read: " + document.GetLastError().Describe();
        return;
    }
    // Read whole before it is kept: a file that fails half-way adds nothing.
    BlockTypeMap read;
    // Kept across the loop, so an element without attributes goes on under the name of the type
    // before it.
    CString typeName;
    for (CXmlElement type = document.GetRoot().FirstChild(); type; type = type.NextSibling())
    {
        const std::vector<std::pair<CString, CString>> attributes = type.GetAttributes();
        if (!attributes.empty())
        {
            // The first attribute names the type; a type named otherwise is
            // left out with its variables.
            if (attributes.front().first.CompareNoCase("Name") != 0)
                continue;
            typeName = attributes.front().second;
        }
        for (CXmlElement v = type.FirstChild(); v; v = v.NextSibling())
        {
            BlockTypeVariable variable;
            for (const auto& [name, value] : v.GetAttributes())
            {
                if (name.CompareNoCase("Name") == 0)
                    variable.m_strName = value;
                else if (name.CompareNoCase("Min") == 0)
                {
                    variable.m_strMin = value;
                    // Upper case like the keys. The limits are names of other variables, not
                    // numbers, and ApplyBlockTypes compares them without regard to case.
                    variable.m_strMin.MakeUpper();
                }
                else if (name.CompareNoCase("Max") == 0)
                {
                    variable.m_strMax = value;
                    variable.m_strMax.MakeUpper();
                }
                else if (name.CompareNoCase("Control") == 0)
                    variable.m_bControl = IsTrue(value);
                else if (name.CompareNoCase("Display") == 0)
                    variable.m_bDisplay = IsTrue(value);
            }
            // Type "Flash" with variable "T(*)" is stored as "FLASH.T(*)". If a key occurs twice,
            // the later entry wins.
            CString key = typeName + "." + variable.m_strName;
            key.MakeUpper();
            read[key] = variable;
        }
    }
    map = std::move(read);
}

// Finds the entry of a variable by putting its sub-block's type in place of the sub-block's name.
// With sub-block "S1" of type "Flash", "BLK.S1.T(3)" loses its block name, becomes "Flash.T(3)"
// and is looked up as "FLASH.T(3)". False means no entry was found, and out is then unchanged.
bool LookupBlockTypeVariable(const BlockTypeMap& map, const CString& subBlock, const CString& variable,
                             const std::map<CString, CString>& subBlockTypes, BlockTypeVariable& out)
{
    if (map.empty() || subBlockTypes.empty())
        return false;
    const auto type = subBlockTypes.find(subBlock);
    const int dot = variable.Find('.');
    if (type == subBlockTypes.end() || dot < 0)
        return false;
    CString key = variable.Mid(dot + 1);
    key.Replace(subBlock, type->second);
    key.MakeUpper();
    if (const auto found = map.find(key); found != map.end())
    {
        out = found->second;
        return true;
    }
    // Without an exact match, an indexed variable may still match an entry for all indices; a name
    // that does not end in a bracket has no such second chance.
    if (key.Right(1) != ")")
        return false;
    // For "FLASH.T(3)" the index is "(3)" and the second lookup is for "FLASH.T(*)".
    const int open = key.ReverseFind('(');
    if (open < 0)
        return false;
    const CString index = key.Mid(open);
    const auto any = map.find(key.Left(open) + "(*)");
    if (any == map.end())
        return false;
    out = any->second;
    // The limits take the same index, so "TLO(*)" becomes "TLO(3)". This changes the copy in out,
    // and the map's entry keeps its "(*)" for the next index.
    out.m_strMin.Replace("(*)", index);
    out.m_strMax.Replace("(*)", index);
    return true;
}

// Changes the given variables in place: the flags come from the block-type entry, and the limits
// from the initial values of other variables in the same list. Variables without an entry are left
// as they are.
void ApplyBlockTypes(const CString& blockName, const std::vector<CUserDefinedEquationVariable*>& variables,
                     const BlockTypeMap& map, const std::map<CString, CString>& subBlockTypes)
{
    for (CUserDefinedEquationVariable* v : variables)
    {
        CStringArray parts;
        v->SplitObjectPath(parts);
        // The first part of the path is used below as the sub-block's name, so a variable without
        // parts is skipped.
        if (parts.GetSize() == 0)
            continue;
        BlockTypeVariable entry;
        if (!LookupBlockTypeVariable(map, parts[0], v->m_strName, subBlockTypes, entry))
            continue;
        v->m_bBlockControlVar = entry.m_bControl;
        v->m_bDisplayFlag = entry.m_bDisplay;
        // Only a switch state that was never set is turned on; one already chosen stays.
        if (v->m_bBlockControlVar && v->m_nSwitchState == CUserDefinedEquationVariable::SwitchUnset)
            v->m_nSwitchState = CUserDefinedEquationVariable::SwitchOn;
        CString minName, maxName;
        // The entry's limit name lacks block and sub-block, so both are put in front: "TLO(3)" in
        // sub-block "S1" of "BLK" gives "BLK.S1.TLO(3)".
        if (!entry.m_strMin.IsEmpty())
            minName.Format("%s.%s.%s", blockName.GetString(), parts[0].GetString(), entry.m_strMin.GetString());
        if (!entry.m_strMax.IsEmpty())
            maxName.Format("%s.%s.%s", blockName.GetString(), parts[0].GetString(), entry.m_strMax.GetString());
        // An entry without a limit name counts as found, so nothing is searched for it. A name
        // that matches no variable leaves the limit unchanged too.
        bool minFound = minName.IsEmpty(), maxFound = maxName.IsEmpty();
        for (const CUserDefinedEquationVariable* w : variables)
        {
            if (minFound && maxFound)
                break;
            if (!minFound && w->m_strName.CompareNoCase(minName) == 0)
            {
                // The limit is the other variable's initial value, copied now; later changes to
                // that variable do not follow.
                v->m_dMin = w->m_dInitial;
                minFound = true;
            }
            if (!maxFound && w->m_strName.CompareNoCase(maxName) == 0)
            {
                v->m_dMax = w->m_dInitial;
                maxFound = true;
            }
        }
    }
}

bool AskToViewTheSummary(CModelSettingValues& settings, const CString& message,
                         const std::function<bool(const CString&, const CString&, bool)>& warningWithCheck,
                         const std::function<void(const CString&)>& showMessage)
{
    // Without the check-box callback the message is only shown, the answer is no, and the stored
    // setting is not touched.
    if (!warningWithCheck)
    {
        if (showMessage)
            showMessage(message);
        return false;
    }
    const bool checked = settings.m_EMViewSummary.GetValue() == 1;
    const bool view = warningWithCheck(message, "View the summary", checked);
    // The answer is stored in the settings and becomes the preset of the check box the next time.
    settings.m_EMViewSummary.SetValue(view ? 1 : 0);
    return view;
}

// Starts the engine with the model's trace level, solver and perturbation settings. Any code other
// than StartOk is turned into a text for message, which must be set because it is called without a
// test.
bool StartExternalModelEngine(const CQuorModelFile& model, const std::function<void(const CString& text)>& message)
{
    const CModelSettingValues& settings = model.m_settings;
    const int code = Services::Get().externalModels().StartEngine(
        settings.m_QLAV_TraceLevel, settings.m_VENK_EM_ZRVSolver, settings.m_VENK_EM_InputOutputMapOn,
        settings.m_VENK_EM_PerturbationSize.GetValue(), model.GetModelDirectory());
    if (code == IExternalModels::StartOk)
        return true;
    CString text;
    if (code == IExternalModels::StartHostLibraryMissing)
        text = ExternalModelEngineNotAvailableText();
    else
        text.Format("Failed to Initialize ZEQA - error code %d", code);
    message(text);
    return false;
}

BOOL RunAddExternalModel(CQuorModelFile& model, AddExternalModelUi& ui)
{
    IExternalModels& engine = Services::Get().externalModels();
    const CString folder = model.GetModelDirectory();
    // The engine starts before the dialog opens, so a failed start is reported before the user
    // enters anything.
    if (!StartExternalModelEngine(model, ui.message))
        return FALSE;
    CAddExternalModelDlgModel dialog;
    if (!ui.dialog || !ui.dialog(dialog))
        return FALSE;
    CString name = dialog.m_strName;
    name.MakeUpper();
    // Checked before the model is marked as changed and before any log is replaced, so a refused
    // name leaves both alone. Case does not count: "Pump" clashes with "PUMP".
    for (const ExternalModelBlockView& block : engine.GetBlockViews())
        if (block.name.CompareNoCase(name) == 0)
        {
            ui.message("An external model with specified name already exists.");
            return FALSE;
        }

    // The next run generates the matrix again.
    model.m_bTablesChanged = true;

    // The engine's messages of the add go to a fresh log in the model folder.
    const CString log = JoinPath(folder, "QLAV_Eqns.log");
    {
        // The inner scope closes the stream before the engine is given the same path. If the file
        // cannot be opened, the heading is left out and the add goes on.
        std::ofstream out;
        if (OpenStreamNoFollow(out, PathToUtf8(log), false))
            out << COleDateTime::GetCurrentTime().Format("%x %H:%M\n").str() << folder.str() << "\n";
    }
    // The command's profile log, kept only when QUOR_PROFILE asks for it
    // ("ADD_EXTERNAL_MODEL"); an earlier log goes in any case. It is closed
    // when the command ends.
    CProfileLog profile;
    const CString profilePath = JoinPath(folder, "QuorProfile.log");
    RemovePath(profilePath);
    // getenv returns null for an unset variable, and a std::string must not be built from null, so
    // that test comes first.
    const char* profiled = std::getenv("QUOR_PROFILE");
    if (profiled != nullptr && std::string(profiled) == "ADD_EXTERNAL_MODEL")
        profile.Open(PathFromUtf8(PathToUtf8(profilePath)), 99); // the log opens a file-system path

    // Has to come before AddBlock, which is given the resulting kind.
    dialog.m_nModelType = KindAfterHybridCheck(dialog.m_nModelType, dialog.m_strLocation, folder);
    int added = 0;
    {
        // The scope limits the trace to the AddBlock call.
        CTimingTrace trace("Add Block");
        added = engine.AddBlock(name, model.m_strModelName, MakeRelativePath(folder, dialog.m_strLocation),
                                dialog.m_strLocation, dialog.m_nModelType, log);
    }
    if (added != 0)
    {
        // The engine said why in its log: the planner reads it with the failure.
        std::ifstream in(PathToUtf8(log));
        // The whole log goes into the message after the code. If it cannot be read, the message
        // has only the code line.
        std::stringstream said;
        said << in.rdbuf();
        CString text;
        text.Format("Failed to Add Block (code %d)", added);
        if (AskToViewTheSummary(model.m_settings, text + "\n\n" + CString(said.str().c_str()), ui.warningWithCheck,
                                ui.message) &&
            ui.openFile)
            ui.openFile(log);
        return FALSE;
    }
    if (dialog.m_nModelType == EXTMODEL_TEV_FLOWSHEET)
    {
        // A flowsheet block: its variables take their sub-blocks' block types.
        std::vector<CUserDefinedEquationVariable*> variables;
        // The dot keeps other blocks out: for "F1" the variable "F1.T" matches, but "F10.T" does
        // not.
        for (CUserDefinedEquationVariable* v : engine.GetVariables())
            if (v->m_strName.Find(name + ".") == 0)
                variables.push_back(v);
        // The program's own file is kept for later adds, since LoadBlockTypes returns at once for
        // a filled map. A file named by the caller gets a new map and is read each time.
        static BlockTypeMap programBlockTypes;
        BlockTypeMap namedBlockTypes;
        BlockTypeMap& blockTypes = ui.blockTypesFile.IsEmpty() ? programBlockTypes : namedBlockTypes;
        CString error;
        LoadBlockTypes(ui.blockTypesFile.IsEmpty() ? GetProgramDirectoryFilePath("KHBlockTypes.xml")
                                                   : ui.blockTypesFile,
                       blockTypes, error);
        // A bad block-types file does not undo the add: the user sees the error, the map stays
        // empty, ApplyBlockTypes changes nothing, and the command still returns TRUE.
        if (!error.IsEmpty())
            ui.message(error);
        if (!variables.empty())
            ApplyBlockTypes(name, variables, blockTypes, engine.GetSubBlockTypes(name, model.m_strModelName, folder));
    }
    return TRUE;
}

bool IsHybridModelFile(const CString& path, const CString& modelFolder)
{
    // The program's nonlinear solver library knows only plain nonlinear
    // problems: no file it reads holds a hybrid model.
    (void)path;
    (void)modelFolder;
    // With this check in place, a model of kind EXTMODEL_QVT keeps its kind.
    return false;
}

// Returns a reference to the one stored check, so assigning to the result replaces it for later
// calls of KindAfterHybridCheck. It starts as IsHybridModelFile.
HybridModelCheck& HybridModelFileCheck()
{
    static HybridModelCheck check = IsHybridModelFile;
    return check;
}

int KindAfterHybridCheck(int kind, const CString& path, const CString& modelFolder)
{
    // Only this kind is tested. All others pass through without the file being looked at.
    if (kind != EXTMODEL_QVT)
        return kind;
    const HybridModelCheck& check = HybridModelFileCheck();
    // An empty check counts as "not hybrid" and leaves the kind as it is.
    return check && check(path, modelFolder) ? EXTMODEL_HYBRID : kind;
}
