/*
 * Produces the text summary of a model in two depths. The short way loads just the model file into
 * an object of its own and formats it; the long way opens the model in the application session and
 * adds the type, periods, local models and submodels to the same text. Opening checks the folder
 * first, then puts its parent and name into the program options, because the session's load call
 * takes no path. Results come back as text, failures as FALSE with a reason.
 */
#include "model/ModelSummary.h"

#include "model/ModelOpenFailure.h"

#include "appcore/AppSession.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"

#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "model/settings/SecretSettings.h"
#include "model/settings/SettingItem.h"

#include <memory>

namespace
{
// The last component of a folder path (either separator).
CString LastComponent(CString strPath)
{
    // Trailing separators go first, otherwise the last component of "models/ref/" would be empty.
    while (!strPath.IsEmpty() && (strPath.Right(1) == "/" || strPath.Right(1) == "\\"))
        strPath = strPath.Left(strPath.GetLength() - 1);
    int nSlash = strPath.ReverseFind('/');
    int nBack = strPath.ReverseFind('\\');
    // The later of the two separators counts: in "C:\models/ref" they stand at 2 and 9, which
    // gives "ref". With neither, both positions are -1 and the text is taken whole from 0.
    int nCut = nSlash > nBack ? nSlash : nBack;
    return strPath.Mid(nCut + 1);
}
} // namespace

// An argument that names the model file itself, in any letter case, is turned into the folder
// holding it; anything else comes back unchanged.
CString ModelFolderOfArgument(const CString& strArgument)
{
    CString strName = LastComponent(strArgument);
    if (strName.CompareNoCase(CQuorModelFile::kModelFileName) != 0)
        return strArgument;
    CString strFolder = strArgument.Left(strArgument.GetLength() - strName.GetLength());
    // The length test keeps a lone "/" so that a file in the root folder still has a folder. A
    // bare file name leaves nothing at all, which becomes ".".
    while (strFolder.GetLength() > 1 && (strFolder.Right(1) == "/" || strFolder.Right(1) == "\\"))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    return strFolder.IsEmpty() ? CString(".") : strFolder;
}

BOOL WriteModelSummary(const CString& strModelDir, CString& strText, CString& strError)
{
    strText.Empty();
    auto model = std::make_unique<CQuorModelFile>();
    // Both switches must be set before the load: it is to run without a user and must not save the
    // file it is only reading.
    model->m_bUnattended = true;
    model->m_bSaveAllowed = false;
    if (!model->LoadFromDirectory(LastComponent(strModelDir), strModelDir))
    {
        strError = model->GetLastError();
        if (strError.IsEmpty())
            strError.Format("The model file in %s could not be read.", strModelDir.GetString());
        return FALSE;
    }
    strText = FormatModelSummary(*model);
    return TRUE;
}

std::vector<CString> UnknownSettingNotes(const CQuorModelFile& model)
{
    std::vector<CString> out;
    for (const auto& [name, value] : model.m_unknownSettings)
        out.push_back("the model file sets " + name + ", which this program does not know: it changes nothing");
    return out;
}

// The table and settings sections appear even with a count of 0, while unknown settings and
// warnings are left out when there are none. Only the model object and its folder are consulted,
// so it serves a model loaded alone as well as the session's.
CString FormatModelSummary(const CQuorModelFile& model)
{
    CString out;
    CString line;
    CString found;
    if (FindFileInFolder(model.GetModelDirectory(), CQuorModelFile::kModelFileName, found))
        line.Format("Model:      %s\nFolder:     %s\nModel file: %s (version %s)\n", model.m_strModelName.GetString(),
                    PathFromUtf8(PathToUtf8(model.GetModelDirectory())).GetString(),
                    PathFromUtf8(PathToUtf8(model.GetModelFileFullPath())).GetString(),
                    model.m_strVersion.IsEmpty() ? "not given" : model.m_strVersion.GetString());
    else
        // A model of the older layout has no model file until it is converted.
        line.Format("Model:      %s\nFolder:     %s\nModel file: none (a model of the older layout, read from "
                    "quormodl.ini and TABLIB)\n",
                    model.m_strModelName.GetString(), PathFromUtf8(PathToUtf8(model.GetModelDirectory())).GetString());
    out += line;

    // The standard tables every model knows are listed only when they have a source.
    const int nTables = model.m_tables.GetSize();
    // The rows are gathered apart from the output because their heading, which comes first, needs
    // the finished count.
    CString tables;
    int nWithSources = 0;
    for (int i = 0; i < nTables; ++i)
    {
        const CQuorModelFileTable* table = model.m_tables.GetAt(i);
        const int nSources = table->GetSourceCount();
        if (nSources == 0)
            continue;
        ++nWithSources;
        line.Format("  %s\n", table->m_strName.GetString());
        tables += line;
        // Sources that are switched off are listed as well, and they count as sources for the
        // heading.
        for (int k = 0; k < nSources; ++k)
        {
            const CTableFile* source = table->GetSource(k);
            line.Format("    %s %s\n", source->m_bEnabled ? "[on] " : "[off]", source->m_strGivenSource.GetString());
            tables += line;
        }
    }
    // The second number is the remainder: of 60 tables with 12 listed, the heading says 12 and 48.
    line.Format("\nTables with sources (%d; %d further tables have none):\n", nWithSources, nTables - nWithSources);
    out += line;
    out += tables;

    CString settings;
    int nDiffering = 0;
    const CSettingItemList& defaults = GetDefaultModelSettings().m_list;
    for (POSITION pos = model.m_settings.m_list.GetHeadPosition(); pos;)
    {
        const CSettingItem* item = model.m_settings.m_list.GetNext(pos);
        // A setting without a default gives null here; it is then listed whatever its value, with
        // "none" as the default.
        const CSettingItem* def = defaults.FindByName(item->GetName());
        // A value the program filled in at open (this machine's processors,
        // the open time) is not the planner's: the summary shows what the file holds.
        CString value = model.StoredValueText(*item);
        CString defaultText = def ? def->GetValueText() : CString();
        // The report mask PAS begins with "?" in a model whose RFORMAT table
        // is still to be taken over (the default); opening the model takes
        // it over and makes it "1". Value and default are shown as a model
        // holds them once opened.
        if (item->GetName() == "PAS")
            for (CString* text : {&value, &defaultText})
                if (text->Left(1) == "?")
                    *text = "1" + text->Mid(1);
        // Both texts have had a leading "?" replaced by now: a PAS of "?01" against a default of
        // "101" compares equal and is not listed. The comparison uses the unmasked texts, so a
        // secret that differs is listed even if both masks look alike.
        if (def && value == defaultText)
            continue;
        ++nDiffering;
        // Secrets are shown masked, even when the file holds them sealed.
        line.Format("  %-32s %s  (default: %s)\n", item->GetName().GetString(),
                    MaskedSettingValue(item->GetName(), value).GetString(),
                    def ? MaskedSettingValue(item->GetName(), defaultText).GetString() : "none");
        settings += line;
    }
    line.Format("\nNon-default settings (%d):\n", nDiffering);
    out += line;
    out += settings;

    const std::vector<CString> unknown = UnknownSettingNotes(model);
    if (!unknown.empty())
    {
        line.Format("\nSettings this program does not know (%d):\n", static_cast<int>(unknown.size()));
        out += line;
        for (const CString& note : unknown)
            out += "  " + note + "\n";
    }

    const int nWarnings = static_cast<int>(model.GetLoadWarnings().GetSize());
    if (nWarnings > 0)
    {
        line.Format("\nWarnings while reading (%d):\n", nWarnings);
        out += line;
        for (int i = 0; i < nWarnings; ++i)
        {
            out += "  ";
            out += model.GetLoadWarnings().GetAt(i);
            out += "\n";
        }
    }
    return out;
}

namespace
{
// TRUE when the folder holds a model file, or the files of an older-layout model.
BOOL LooksLikeModelFolder(const CString& strFolder)
{
    CString found;
    for (const char* name : {CQuorModelFile::kModelFileName, "quormodl.ini"})
        if (FindFileInFolder(strFolder, name, found))
            return TRUE;
    // One TABLIB workbook with any of these extensions is enough, even without quormodl.ini.
    for (const char* ext : {"xls", "xlsx", "xlsm", "wk1", "wk3", "wk4", "xlw"})
    {
        CString name;
        name.Format("TABLIB.%s", ext);
        if (FindFileInFolder(strFolder, name, found))
            return TRUE;
    }
    return FALSE;
}

const char* YesNo(int n)
{
    return n ? "yes" : "no";
}
} // namespace

// The options and session switches set here stay set after the return, on success and on failure
// alike.
BOOL OpenApplicationModel(const CString& strModelDir, CString& strError)
{
    CString folder = strModelDir;
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    // The folder is tested before the options are touched, so a wrong path leaves the program's
    // current home and model names alone.
    if (!DirectoryExists(folder))
    {
        strError.Format("%s is not a folder.", folder.GetString());
        return FALSE;
    }
    if (!LooksLikeModelFolder(folder))
    {
        strError.Format("%s is not a model folder: it holds no model file (%s) and no model of the older layout "
                        "(quormodl.ini or TABLIB).",
                        folder.GetString(), CQuorModelFile::kModelFileName);
        return FALSE;
    }
    const CString name = LastComponent(folder);
    // This subtraction relies on the trailing separators having been removed above.
    // "/srv/models/ref" has 15 characters and its name 3, so the first 12 remain, "/srv/models/",
    // and the loop below makes that "/srv/models".
    CString home = folder.Left(folder.GetLength() - name.GetLength());
    while (home.GetLength() > 1 && (home.Right(1) == "/" || home.Right(1) == "\\"))
        home = home.Left(home.GetLength() - 1);
    if (home.IsEmpty())
        home = ".";

    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.HomeDirectory = home;
    options.Model = name;
    // A spreadsheet extension that is already set is kept; only an empty one gets the default.
    if (options.SpreadSheetExt.IsEmpty())
        options.SpreadSheetExt = "xls";
    IAppSession& session = AppSession();
    // The session has to know both before LoadModel, which would otherwise run under its earlier
    // settings.
    session.SetUnattended(true);
    session.SetModelFileSavingEnabled(false);
    if (!session.LoadModel())
    {
        // The model file's own error comes first. When it has none, the file itself may have
        // loaded and a later step failed, and that reason is kept separately.
        const CString reason = !session.EnsureModel().GetLastError().IsEmpty() ? session.EnsureModel().GetLastError()
                                                                               : GetModelOpenFailure();
        strError.Format("the model %s could not be opened%s%s", name.GetString(), reason.IsEmpty() ? "." : ": ",
                        reason.GetString());
        return FALSE;
    }

    return TRUE;
}

BOOL OpenModelAndWriteSummary(const CString& strModelDir, CString& strText, CString& strError)
{
    strText.Empty();
    // The summary only reads the model: nothing is written into its folder.
    SetOpenWritesNothing(true);
    const BOOL opened = OpenApplicationModel(strModelDir, strError);
    // Switched off before the result is tested, so that a failed open does not leave every later
    // open in this process read-only.
    SetOpenWritesNothing(false);
    if (!opened)
        return FALSE;
    IAppSession& session = AppSession();
    const CQuorModelFile& model = session.EnsureModel();
    // The position in this array is the model type, 0 to 3. A further type accepted by
    // IsKnownModelType needs its name added here, or the index below runs past the end.
    static const char* const kTypeNames[] = {"standard", "periodic", "global", "global periodic"};
    const int type = model.m_settings.m_ModelType.GetValue();
    CString out = FormatModelSummary(model);
    CString line;
    line.Format("\nModel type: %d (%s)\n", type, IsKnownModelType(type) ? kTypeNames[type] : "unknown");
    out += line;

    const CQuorPeriodList& periods = session.Periods();
    line.Format("\nPeriods (%d):\n", periods.m_nPeriodCount);
    out += line;
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
    {
        const CQuorPeriod* p = periods.m_periods.GetAt(i);
        // A period without a valid start date shows "-", since an invalid date has nothing to
        // format.
        CString date = p->startDate.GetStatus() == COleDateTime::valid ? p->startDate.Format("%Y-%m-%d") : CString("-");
        line.Format("  %-8s %-8s length %g  pvf %g  start %s  recursion %s  MIP %s\n", p->name.GetString(),
                    p->text.GetString(), p->length, p->pvf, date.GetString(), YesNo(p->recurse), YesNo(p->mip));
        out += line;
    }

    const CLocalModelLists& lists = session.EnsureLocalModels();
    line.Format("\nLocal models (%d):\n", static_cast<int>(lists.m_localModelList.GetSize()));
    out += line;
    for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
    {
        const CLocalModel* local = lists.m_localModelList.GetAt(i);
        const CQuorModelFile* file = nullptr;
        // A local model is matched to its file by model name, ignoring case, and the search stops
        // at the first match.
        for (int k = 0; k < lists.m_localModelFiles.GetSize() && !file; ++k)
            if (lists.m_localModelFiles.GetAt(k)->m_strModelName.CompareNoCase(local->TextString) == 0)
                file = lists.m_localModelFiles.GetAt(k);
        int nTables = 0;
        // The test of file in the loop condition covers a local model with no loaded file: the
        // loop does not run and the line reports 0 tables.
        for (int k = 0; file && k < file->m_tables.GetSize(); ++k)
            if (file->m_tables.GetAt(k)->GetSourceCount() > 0)
                ++nTables;
        line.Format("  %-6s %-16s reported %s  %d tables with sources\n", local->CodeString.GetString(),
                    local->TextString.GetString(), YesNo(local->ReportFlag), nTables);
        out += line;
    }

    line.Format("\nSubmodels (%d):\n", static_cast<int>(lists.m_submodelTexts.GetSize()));
    out += line;
    for (int i = 0; i < lists.m_submodelTexts.GetSize(); ++i)
    {
        const CSubmodelText* t = lists.m_submodelTexts.GetAt(i);
        line.Format("  %-16s %-8s %s\n", t->model.GetString(), t->tag.GetString(), t->text.GetString());
        out += line;
    }
    if (lists.m_conversionFiles.GetSize() > 0)
    {
        out += "\nConverted from the older layout; files taken over into the settings:\n";
        for (int i = 0; i < lists.m_conversionFiles.GetSize(); ++i)
            out += "  " + lists.m_conversionFiles.GetAt(i) + "\n";
    }
    // The caller's text is filled only here, so after a failed open it is still empty.
    strText = out;
    return TRUE;
}
