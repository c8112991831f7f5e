// Conversion of an older model: quormodl.ini, the table list from the table
// library, and the SETUP, RECURSE and DEDADI option tables.
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/LegacyModelConversion.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "tables/ModelTableLibrary.h"
#include "tables/QuorIoTable.h"
#include "tables/worksheet/WksFile.h"
#include "appcore/Services.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef MB_HELP
// Defined here only when the platform headers have not done so; the two abort questions of the
// conversion add it to their style to get a Help button.
#define MB_HELP 0x00004000u
#endif

namespace
{

// The dialog that lists the older files whose contents became settings.
constexpr UINT kModelConversionOkDialogId = 204;

// ---- Settings by name ---------------------------------------------------------

CSettingItem* Item(CModelSettingValues& settings, const char* pszName)
{
    // Null when the record holds no setting of that name, which the setters below take as nothing
    // to do.
    return settings.m_list.FindByName(pszName);
}

// Changes the setting only when it exists and holds an integer. The dynamic_cast gives null for a
// missing setting as well as for one of another type, so a misspelt name or a wrong type is passed
// over without a message.
void SetInt(CModelSettingValues& settings, const char* pszName, int nValue)
{
    if (auto* item = dynamic_cast<CSettingInt*>(Item(settings, pszName)))
        item->SetValue(nValue);
}

// The same for settings that hold a real number; an integer setting of that name is not touched.
void SetDouble(CModelSettingValues& settings, const char* pszName, double dValue)
{
    if (auto* item = dynamic_cast<CSettingDouble*>(Item(settings, pszName)))
        item->SetValue(dValue);
}

// The same for settings that hold text.
void SetText(CModelSettingValues& settings, const char* pszName, const CString& strValue)
{
    if (auto* item = dynamic_cast<CSettingStr*>(Item(settings, pszName)))
        item->SetValue(strValue);
}

// Works for a setting of any type, through its text form. A missing setting and an empty one both
// read as empty text.
CString GetText(CModelSettingValues& settings, const char* pszName)
{
    auto* item = Item(settings, pszName);
    return item ? item->GetValueText() : CString();
}

// ---- quormodl.ini -------------------------------------------------------------

// The keys of one section of a Windows profile file; section and key names
// compare without regard to case, the first occurrence of a key counts.
class CProfileSection
{
public:
    // Reads the file once and keeps the keys of the wanted section, so that Get needs no file
    // access. A file that cannot be opened leaves the section empty, and each Get then answers
    // FALSE.
    CProfileSection(const CString& strPath, const CString& strSection)
    {
        // Binary mode may leave a carriage return at the end of each line; the Trim below takes it
        // off.
        std::ifstream in(PathToUtf8(strPath), std::ios::binary);
        std::string line;
        bool inSection = false;
        while (std::getline(in, line))
        {
            CString text(line.c_str());
            text.Trim();
            if (text.IsEmpty() || text[0] == ';')
                continue;
            if (text[0] == '[')
            {
                // "[ Name ]" gives "Name", and text behind the bracket is ignored. Without a
                // closing bracket the rest of the line is the name.
                const int end = text.Find(']');
                CString name = end > 0 ? text.Mid(1, end - 1) : text.Mid(1);
                name.Trim();
                inSection = name.CompareNoCase(strSection) == 0;
                continue;
            }
            // Only the first equals sign separates key and value, so "Key=a=b" gives the value
            // "a=b". Lines outside the wanted section and lines without an equals sign are
            // skipped.
            const int eq = text.Find('=');
            if (!inSection || eq < 0)
                continue;
            CString key = text.Left(eq);
            key.Trim();
            // Keys are stored in upper case and Get raises its own key in the same way, which
            // makes the look-up blind to case.
            key.MakeUpper();
            CString value = text.Mid(eq + 1);
            value.Trim();
            // A value in double quotes loses them, as the profile call gives it.
            if (value.GetLength() >= 2 && value[0] == '"' && value[value.GetLength() - 1] == '"')
                value = value.Mid(1, value.GetLength() - 2);
            // The cut comes after the quotes are gone, so a quoted value of 257 characters keeps
            // all 255 characters between them.
            if (value.GetLength() > 255)
                value = value.Left(255);
            // emplace leaves a key that is already there alone, and that is how the first
            // occurrence wins.
            m_keys.emplace(key.str(), value);
        }
    }

    // FALSE when the key is missing.
    BOOL Get(const CString& strKey, CString& strValue) const
    {
        // strValue is written only when the key is found; on FALSE it keeps what the caller had in
        // it.
        CString key = strKey;
        key.MakeUpper();
        auto it = m_keys.find(key.str());
        if (it == m_keys.end())
            return FALSE;
        strValue = it->second;
        return TRUE;
    }

private:
    // From the upper-cased key to the trimmed value without its quotes.
    std::map<std::string, CString> m_keys;
};

} // namespace

// Carries the ini's values into the model's settings. The owner's type picks the section and the
// key names, while the values go into the given model, which may be a local model of that owner.
// Some keys feed two settings, so a key must not be taken as used up once it has been read.
void ReadLegacyModelIni(const CString& strIniPath, int nOwnerModelType, CQuorModelFile& model)
{
    CModelSettingValues& settings = model.m_settings;
    // Each value as the ini writes it, through the settings' one check.
    auto take = [&](const CString& key, const char* setting, const CString& value)
    {
        // The last argument says where the value came from, such as "quormodl.ini (key Solve)".
        // The answer is false for an unknown setting, and otherwise the one the model's check
        // gives.
        CSettingItem* item = Item(settings, setting);
        return item != nullptr && model.TakeSettingValue(*item, value, "quormodl.ini (key " + key + ")");
    };
    const CProfileSection ini(strIniPath, GetModelMenuName(nOwnerModelType));
    // With an owner of either global type the prefix turns "ItlogRep" into "GLItlogRep"; for other
    // types it is empty and the plain key is read.
    const bool global = nOwnerModelType == MODELTYPE_GLOBAL || nOwnerModelType == MODELTYPE_GLOBAL_PERIODIC;
    const CString prefix = global ? "GL" : "";

    // I: a non-empty value is taken; else unchanged.
    auto readInt = [&](const CString& key, const char* setting)
    {
        CString value;
        if (ini.Get(key, value) && !value.IsEmpty())
            take(key, setting, value);
    };
    // S: a non-empty value is taken; else unchanged.
    auto readNonEmpty = readInt;
    // D: a present key is taken, even empty.
    auto readDefault = [&](const CString& key, const char* setting)
    {
        CString value;
        if (ini.Get(key, value))
            take(key, setting, value);
    };

    readInt("ValidRepOn", "ValidationSummaryOn");
    {
        // A missing key turns the BCD file off; an empty value says nothing
        // and leaves the setting as it is, as for the other integer keys.
        CString value;
        if (!ini.Get("BCDOut", value))
            SetInt(settings, "CreateMpsprobBcdOn", 0);
        else if (!value.IsEmpty())
            take("BCDOut", "CreateMpsprobBcdOn", value);
    }
    readInt("MatrixRepOn", "MatrixListingOn");
    readInt("MatrixSource", "MatrixListingSource");
    readInt("MatrixSequence", "MatrixListingSequence");
    // OpenReports feeds two settings: this one, and OpenReportOn further down.
    readInt("OpenReports", "OpenDataValidationReportOn");
    readNonEmpty("ValidRep", "Validation");
    readNonEmpty("MatrixRep", "MatrixListing");
    readNonEmpty("MatBCDRep", "MatrixBCDListing");
    {
        // The older layout names the iteration log's file; the setting holds
        // its name without the ".lst" the run adds.
        CString value;
        if (ini.Get(prefix + "ItlogRep", value) && !value.IsEmpty())
        {
            // The length check keeps a name that consists of the extension alone: "ITER.LST"
            // becomes "ITER", while ".lst" stays as it is.
            if (value.GetLength() > 4 && value.Right(4).CompareNoCase(".lst") == 0)
                value = value.Left(value.GetLength() - 4);
            take(prefix + "ItlogRep", "IterationLog", value);
        }
    }
    readInt("Generate", "GenerateOn");
    readInt("Solve", "SolveOn");
    readInt("BasisIn", "BasisIn");
    readInt("BasisOut", "BasisOut");
    {
        CString value;
        if (ini.Get("CaseStack", value))
        {
            // A lone dash stands for an empty case stack. CaseStackOn then gets the length of the
            // text, so "1,2" sets 3 and a dash sets 0; it is left alone when the model did not
            // take the text.
            if (value == "-")
                value.Empty();
            if (take("CaseStack", "CaseStack", value))
                SetInt(settings, "CaseStackOn", value.GetLength());
        }
    }
    readInt("Database Directory", "DatabaseDirectory");
    readInt("Database Purge", "DatabasePurgeOn");
    readInt("OpenReports", "OpenReportOn");
    readInt("RunQuorDoctor", "RunQuorDoctorOn");
    readInt(prefix + "PrimalRepOn", "PrimalDualReportOn");
    readDefault(prefix + "PrimalRep", "PrimalDualReport");
    // Under a global owner the prefixed key describes the global model and the plain key its local
    // models: GLPrimalRep goes to PrimalDualReport and PrimalRep to LocalPrimalDualReport. Under
    // other owners the plain key has already filled PrimalDualReport above.
    if (global)
    {
        readInt("PrimalRepOn", "LocalPrimalDualReportOn");
        readDefault("PrimalRep", "LocalPrimalDualReport");
        readInt("SummaryRepOn", "LocalSummarySolutionReportOn");
        readDefault("SummaryRep", "LocalSummarySolutionReport");
    }
    // The summary report has no prefixed key, so under a global owner SummaryRepOn sets both this
    // switch and the local one above.
    readInt("SummaryRepOn", "SummarySolutionReportOn");
    readDefault("SummaryRep", "SummarySolutionReport");
    readInt(prefix + "FullRepOn", "FullSolutionReportOn");
    readDefault(prefix + "FullRep", "FullSolutionReport");
    // Read for the plain global type alone, whereas the primal and summary pairs above serve both
    // global types.
    if (nOwnerModelType == MODELTYPE_GLOBAL)
    {
        readInt("FullRepOn", "LocalFullSolutionReportOn");
        readDefault("FullRep", "LocalFullSolutionReport");
    }
    // Rformat goes to FormatReport for a periodic owner and to LocalFormatReport for a global
    // periodic one; for the other types the key is not read.
    if (nOwnerModelType == MODELTYPE_PERIODIC)
        readDefault("Rformat", "FormatReport");
    readInt("DownRepOn", "DownReportOn");
    readDefault("DownRep", "DownReport");
    // These keys are read again below for the model's own reports, so with a global periodic owner
    // DownRepOn=1 turns on both LocalDownReportOn and DownReportOn.
    if (nOwnerModelType == MODELTYPE_GLOBAL_PERIODIC)
    {
        readInt("DownRepOn", "LocalDownReportOn");
        readDefault("DownRep", "LocalDownReport");
        readInt("AcrossRepOn", "LocalAcrossReportOn");
        readDefault("AcrossRep", "LocalAcrossReport");
        readDefault("Rformat", "LocalFormatReport");
    }
    readInt("AcrossRepOn", "AcrossReportOn");
    readDefault("AcrossRep", "AcrossReport");
    readInt(prefix + "PrimalTabOn", "PrimalDualTableOn");
    readInt(prefix + "SummaryTabOn", "SummarySolutionTableOn");
    // The table switches are split like the primal report: GLPrimalTabOn is for the global model,
    // PrimalTabOn for its local models.
    if (global)
    {
        readInt("PrimalTabOn", "LocalPrimalDualTableOn");
        readInt("SummaryTabOn", "LocalSummarySolutionTableOn");
    }
    readInt(prefix + "LoadPreviousCaseBasis", "LoadPreviousCaseBasisOn");
}

// ---- The table list --------------------------------------------------------------

namespace
{

// A run of table names that share one kind. AddGroup splits the names at the blanks and makes one
// entry for each, in the order written.
struct CatalogueGroup
{
    int nKind;
    const char* names; // blank-separated
};

// Ordinary tables before the assay names of ASSAYLIB.
const CatalogueGroup kBlending = {TABLEKIND_BLENDING,
                                  "DORF DORFMAP DORFOPT DORFSUBF ADDITIVE ADDLEVS BLENDS BLNCAP BLNMIP BLNMIX BLNSPEC "
                                  "BLNTARG INTERACT NLPROP PBONUS PROPRNG RFG WSPECS"};
const CatalogueGroup kDistillation = {TABLEKIND_DISTILLATION,
                                      "CRDALLOC CRDCUTS CRDDISTL CRDPCALC CRDPOOLS CRDQUAL CRDTANKS NEWCUT SWING"};
const CatalogueGroup kMiscellaneous1 = {TABLEKIND_MISCELLANEOUS,
                                        "BOUNDS CASE DISABLE DISPLAY EXPERT GASES GOBOUNDS GROUPS INDEX MIP MSGSUP "
                                        "PARAOBJ PCALC PCALCB PRNTABS RATIO REPORT ROWS RWGRPBLN RWGRPSTR RWGRPUNT "
                                        "RWXLTS"};
// Kept apart from the first half because BuildLegacyTableList adds the further sources of ROWS
// between the two. The recursion names are split in the same way around PGUESS.
const CatalogueGroup kMiscellaneous2 = {TABLEKIND_MISCELLANEOUS,
                                        "SCALE SERVERS SKDSLICE SKEDLINK SOLNKPIS UNITS USER XBOUNDS"};
const CatalogueGroup kRecursion1 = {TABLEKIND_RECURSION, "CURVE NONLIN PDIST PGUESS"};
const CatalogueGroup kRecursion2 = {TABLEKIND_RECURSION, "UPOOL VPOOL"};
const CatalogueGroup kSupplyDemand = {TABLEKIND_SUPPLY_DEMAND, "ALTTAGS BUY CRDMIX RECEIVE SELL SHIP UTILBUY UTILSEL"};
const CatalogueGroup kPeriodic = {TABLEKIND_PERIODIC, "PBLNMIX PBLNPER PBLNSPEC ACCUQUAL PERIODS PINV PSPAN"};
const CatalogueGroup kGlobal = {TABLEKIND_GLOBAL,
                                "DEMALLOC DEMAND DEPOTS GSUPPLY LOCTAGS MARKETS MARKTGRP MODELS MODES PLANTGRP "
                                "SUPPLY TRANSFER"};
const CatalogueGroup kGlobalBlending = {TABLEKIND_BLENDING, "GBLNSPEC GBLNMIX"};
const CatalogueGroup kGlobalPeriodic = {TABLEKIND_PERIODIC, "GBLNPER"};
const CatalogueGroup kSubmodels = {TABLEKIND_SUBMODELS, "CAPS GASPLANT PROCLIM SUBMODS"};

// Appends entries to the model's table list, with the sources the library finds for them. It holds
// references to the model and the library, so both must outlive it. It does not look whether a
// name is listed already; the caller has to start from an empty list.
class CLegacyTableListBuilder
{
public:
    CLegacyTableListBuilder(CQuorModelFile& model, const CModelTableLibrary& library)
        : m_model(model), m_library(library)
    {
    }

    // An entry for the name, with a source when the library knows the table.
    CQuorModelFileTable* AddTable(const CString& strName, int nKind)
    {
        // A table the library does not know still gets its entry, so the list names it without a
        // source.
        CString path, part;
        COleDateTime modified;
        CQuorModelFileTable* entry = nullptr;
        if (m_library.FindTableSourceAndDate(strName, path, part, modified))
            entry = new CQuorModelFileTable(strName, path, part, m_model.GetModelDirectory(), true, nKind, modified);
        else
            entry = new CQuorModelFileTable(strName, nKind);
        // The list owns the entry from here on; the returned pointer serves only to add to it.
        m_model.m_tables.Add(entry);
        return entry;
    }

    void AddGroup(const CatalogueGroup& group)
    {
        // Tokenize moves pos forward itself and gives empty text once the names run out, which
        // ends the loop.
        CString names(group.names);
        int pos = 0;
        for (CString name = names.Tokenize(" ", pos); !name.IsEmpty(); name = names.Tokenize(" ", pos))
            AddTable(name, group.nKind);
    }

    // A further source of an entry when the library knows the table.
    void AddPart(CQuorModelFileTable* entry, const CString& strName)
    {
        // A null entry is accepted and skipped, so AddParts need not check what its search found.
        CString path, part;
        COleDateTime modified;
        if (entry && m_library.FindTableSourceAndDate(strName, path, part, modified))
            entry->AddSource(path, part, m_model.GetModelDirectory(), true, modified);
    }

    // Tries the prefix with each digit: for "ROWSX" the names ROWSX0 to ROWSX9. Digits the library
    // does not know are passed over, so gaps in the numbering do no harm. The entry itself must be
    // in the list before this is called.
    void AddParts(const char* pszEntry, const char* pszPrefix)
    {
        CQuorModelFileTable* entry = m_model.FindTableLinear(pszEntry);
        for (int digit = 0; digit <= 9; ++digit)
        {
            CString name;
            name.Format("%s%d", pszPrefix, digit);
            AddPart(entry, name);
        }
    }

    // Gathers all blend property tables as sources of the one entry BLNPROP. The first name makes
    // the entry and the rest are added as further sources, so three known names give one entry
    // with three sources.
    void AddBlendProperties()
    {
        CStringArray names;
        m_library.GetBlendPropertyNames(names);
        if (names.GetSize() == 0)
        {
            // Without any blend property table the entry is still listed, with no source.
            m_model.m_tables.Add(new CQuorModelFileTable("BLNPROP", TABLEKIND_BLENDING));
            return;
        }
        CString path, part;
        COleDateTime modified;
        CQuorModelFileTable* entry = nullptr;
        // When the first name is not found the entry starts without a source, and the names after
        // it can still add theirs.
        if (m_library.FindTableSourceAndDate(names.GetAt(0), path, part, modified))
            entry = new CQuorModelFileTable("BLNPROP", path, part, m_model.GetModelDirectory(), true,
                                            TABLEKIND_BLENDING, modified);
        else
            entry = new CQuorModelFileTable("BLNPROP", TABLEKIND_BLENDING);
        m_model.m_tables.Add(entry);
        for (int i = 1; i < names.GetSize(); ++i)
            AddPart(entry, names.GetAt(i));
    }

    // Each name gets an entry of its own here, unlike the blend properties, which share one.
    void AddNamedTables(const CStringArray& names, int nKind)
    {
        for (int i = 0; i < names.GetSize(); ++i)
            AddTable(names.GetAt(i), nKind);
    }

    BOOL Knows(const char* pszName) const
    {
        // Only the answer matters; the path and part are needed for the call and then dropped.
        CString path, part;
        return m_library.FindTableSource(pszName, path, part);
    }

private:
    CQuorModelFile& m_model;
    const CModelTableLibrary& m_library;
};

} // namespace

// Replaces the model's table list with the catalogue, then puts back the standard tables that the
// catalogue lacks. FALSE only when the user chooses to abort over missing source files;
// conversionFiles is then as the caller passed it, but the model's list has already been rebuilt.
BOOL BuildLegacyTableList(CQuorModelFile& model, const CModelTableLibrary& library, CStringArray& conversionFiles)
{
    // The load of the empty model file listed the standard tables without
    // sources; the catalogue decides their sources and they come back after it.
    std::vector<std::pair<CString, int>> standardTables;
    // Names and kinds are copied out first, because DeleteAll below destroys the entries that hold
    // them.
    for (int i = 0; i < model.m_tables.GetSize(); ++i)
        standardTables.emplace_back(model.m_tables.GetAt(i)->m_strName, model.m_tables.GetAt(i)->m_nKind);
    model.m_tables.DeleteAll();

    CLegacyTableListBuilder builder(model, library);
    builder.AddGroup(kBlending);
    builder.AddBlendProperties();
    builder.AddTable("ASSAYLIB", TABLEKIND_DISTILLATION);
    builder.AddTable("ASSAYS", TABLEKIND_ASSAY);
    builder.AddGroup(kDistillation);
    {
        CStringArray assays;
        library.GetAssayNames(assays);
        builder.AddNamedTables(assays, TABLEKIND_ASSAY);
    }
    builder.AddGroup(kMiscellaneous1);
    // Has to follow the group that lists ROWS, since the parts are added to an entry that is
    // searched by name. The same holds for PGUESS below and the recursion group before it.
    builder.AddParts("ROWS", "ROWSX");
    builder.AddGroup(kMiscellaneous2);
    builder.AddGroup(kRecursion1);
    builder.AddParts("PGUESS", "PGUESSX");
    builder.AddGroup(kRecursion2);
    builder.AddGroup(kSupplyDemand);
    builder.AddGroup(kPeriodic);
    builder.AddGroup(kGlobal);
    builder.AddGroup(kGlobalBlending);
    builder.AddGroup(kGlobalPeriodic);
    builder.AddGroup(kSubmodels);
    {
        CStringArray submodels;
        library.GetSubmodelNames(submodels);
        builder.AddNamedTables(submodels, TABLEKIND_SUBMODEL_TABLE);
    }
    // The three index tables count one source each when the library knows them; a count whose
    // table is unknown keeps the value it had.
    if (builder.Knows("ASSAYLIB"))
        model.m_nAssayLibSourceCount = 1;
    if (builder.Knows("SUBMODS"))
        model.m_nSubmodsSourceCount = 1;
    if (builder.Knows("MODELS"))
        model.m_nModelsSourceCount = 1;

    // A standard table comes back only when the catalogue made no entry of that name. Otherwise
    // the name would be listed twice, once with its source and once without.
    for (const auto& [name, kind] : standardTables)
        if (!model.FindTableLinear(name))
            model.m_tables.Add(new CQuorModelFileTable(name, kind));
    // Sorted only now that every entry is in; until here the look-ups by name have used the linear
    // search.
    model.SortTables();

    // Source files that do not exist, each listed once.
    CString missing;
    CStringArray listed;
    for (int i = 0; i < model.m_tables.GetSize(); ++i)
    {
        const CQuorModelFileTable* entry = model.m_tables.GetAt(i);
        for (int s = 0; s < entry->GetSourceCount(); ++s)
        {
            // The full path is what gets compared, so several tables taken from one missing
            // workbook give a single line in the message.
            const CString path = entry->GetSourceFullPath(model.GetModelDirectory(), s);
            if (FileExists(path))
                continue;
            bool seen = false;
            // Compared without regard to case, as Windows compares file names.
            for (int k = 0; k < listed.GetSize() && !seen; ++k)
                seen = listed.GetAt(k).CompareNoCase(path) == 0;
            if (seen)
                continue;
            listed.Add(path);
            missing += path + "\n";
        }
    }
    if (!missing.IsEmpty())
    {
        MessageBoxRequest request;
        AfxFormatString2(request.text, IDS_LEGACY_TABLE_MISSING, model.m_strModelName.GetString(), missing.GetString());
        request.caption = LoadResourceString(IDS_MODEL_CONVERSION_ERROR);
        request.style = MB_YESNO | MB_ICONQUESTION | MB_HELP;
        request.owner = MessageOwner::ActiveWindow;
        // The text asks whether to abort, so Yes ends the conversion. Any other answer goes on,
        // with the missing files still listed as sources.
        if (Services::Get().messages().ShowMessageBox(request) == IDYES)
            return FALSE;
    }

    // Files whose contents become settings.
    for (const char* name : {"TABLIB", "BLNPROP", "SETUP", "RECURSE", "DEDADI"})
    {
        CString path, part;
        // A table is named to the user only when the library knows it and its file exists.
        if (!library.FindTableSource(name, path, part) || !FileExists(path))
            continue;
        if (part.IsEmpty())
            conversionFiles.Add(path);
        else
        {
            // A source with a part is shown as path and part together; one without is shown by its
            // path alone.
            CString text;
            MakeSourceText(path, part, text);
            conversionFiles.Add(text);
        }
    }
    return TRUE;
}

// ---- Option tables -----------------------------------------------------------------

namespace
{

// Reads the table the library knows by that name; null when it does not
// know it or the table cannot be read (bKnown tells which).
std::unique_ptr<CQuorIoTable> ReadLibraryTable(const CModelTableLibrary& library, const char* pszName, bool& bKnown)
{
    CString path, part;
    bKnown = library.FindTableSource(pszName, path, part) != FALSE;
    if (!bKnown)
        return nullptr;
    // The cache is released on both sides of the read, so that the table comes from the file as it
    // is now and its workbook does not stay in the cache.
    ReleaseWksFileCache(TRUE);
    std::unique_ptr<CQuorIoTable> table = ReadTableFromSource(pszName, path, part);
    ReleaseWksFileCache(TRUE);
    if (table->GetReadStatus() != 0)
        return nullptr;
    return table;
}

// Only exactly 1.0 counts as on; 0, 2 and 0.5 all give 0.
int Flag(double d)
{
    return d == 1.0 ? 1 : 0;
}

// The words compare without regard to case, so "Vol" gives 0 and "both" gives 2. Any other text,
// the empty one included, gives the current value back and so changes nothing.
int BlendReportKind(const CString& strText, int nCurrent)
{
    if (strText.CompareNoCase("VOLUME") == 0 || strText.CompareNoCase("VOL") == 0)
        return 0;
    if (strText.CompareNoCase("WEIGHT") == 0 || strText.CompareNoCase("WGT") == 0)
        return 1;
    if (strText.CompareNoCase("BOTH") == 0)
        return 2;
    return nCurrent;
}

} // namespace

// Takes the rows of SETUP over into the settings. A missing table is no error and gives TRUE;
// FALSE means that the table is there but cannot be read, and no setting has been changed then. A
// row may carry both a text and a number, and each half is handled by itself: TIME sets the
// setting TIME from its text and PERIODTIME from its number.
BOOL ConvertSetupTable(CQuorModelFile& model, const CModelTableLibrary& library)
{
    bool known = false;
    std::unique_ptr<CQuorIoTable> table = ReadLibraryTable(library, "SETUP", known);
    if (!known)
        return TRUE;
    if (!table)
        return FALSE;
    CModelSettingValues& s = model.m_settings;
    // A column that is missing gives a negative index, and its cells then count as empty in each
    // row.
    const int textColumn = table->FindColumn("TEXT");
    const int optionColumn = table->FindColumn("OPTION");
    // These note whether the table gives its own values for the two settings; those it does not
    // give are derived after the loop.
    bool fsmallSet = false;
    bool fsmall2Set = false;
    static const char* const kTextNames[] = {"TITLE1", "TITLE2", "TITLE3", "NOTE1", "NOTE2",   "NOTE3",  "NOTE4",
                                             "NOTE5",  "NOTE6",  "NOTE7",  "NOTE8", "NOTE9",   "NOTE10", "VOL",
                                             "GVOL",   "WGT",    "MONEY",  "TIME",  "POOLCHAR"};
    static const char* const kNumberNames[] = {"VTW",    "SMALL",  "RSMALL",  "FSMALL", "FSMALL2", "DSMALL",
                                               "WSMALL", "WLARGE", "ADSMALL", "GALS",   "TELCONV", "MINOBJ"};
    static const char* const kFlagNames[] = {"VOLBASIS", "FIXBAL", "FIXBALG", "LASTPASS", "ALTBASIS", "KEEPLOCL"};
    for (int i = 0; i < table->GetRowCount(); ++i)
    {
        const CString row = table->GetKeyString(i, 0);
        CString text;
        if (textColumn >= 0 && !table->IsNull(i, textColumn))
            table->GetText(text, i, textColumn);
        // 1e30 stands for no number, from an empty cell or a missing column. It is tested below
        // before any number is applied, so it never reaches a setting.
        const double number =
            (optionColumn >= 0 && !table->IsNull(i, optionColumn)) ? table->GetDouble(i, optionColumn) : 1e30;

        bool applied = false;
        for (const char* name : kTextNames)
            if (!applied && row == name)
            {
                // The text is set even when the cell is empty, so such a row clears its setting.
                SetText(s, name, text);
                applied = true;
            }
        if (!applied && row == "MSCALE")
            SetText(s, "MSCALETEXT", text);
        else if (!applied && row == "BLNREP")
            s.m_BLNREP.SetValue(BlendReportKind(text, s.m_BLNREP.GetValue()));
        else if (!applied && row == "SUBREP")
            s.m_SUBREP.SetValue(BlendReportKind(text, s.m_SUBREP.GetValue()));
        else if (!applied && row == "SIZE" && text == "XLARGE")
        {
            // Only the exact text XLARGE sets these limits; with any other size they stay as they
            // are.
            SetInt(s, "ModelTables", 500);
            SetInt(s, "TableRows", 6000);
            SetInt(s, "TableColumns", 1500);
            SetInt(s, "TableRowColumns", 200000);
            SetInt(s, "LPMatrixRows", 48000);
            SetInt(s, "LPMatrixColumns", 96000);
            SetInt(s, "LPNonZeros", 600000);
            SetInt(s, "RecursedItems", 8000);
            SetInt(s, "RecursedCoefficients", 36000);
        }

        if (number == 1e30)
            continue;
        // Starts afresh for the number, because a row matched by its text, such as TIME, may have
        // a number to apply as well.
        applied = false;
        for (const char* name : kNumberNames)
            if (!applied && row == name)
            {
                SetDouble(s, name, number);
                applied = true;
                fsmallSet = fsmallSet || row == "FSMALL";
                fsmall2Set = fsmall2Set || row == "FSMALL2";
            }
        if (applied)
            continue;
        // The remaining rows need a conversion or go to a setting of another name: RECINVSP with 1
        // sets its XDR_ setting to 1, and with any other number to 0.
        if (row == "ARANGE")
            SetInt(s, "ARANGE", Flag(number));
        else if (row == "TIME")
            SetDouble(s, "PERIODTIME", number);
        else if (row == "MSCALE")
            SetDouble(s, "MSCALE", number);
        else if (row == "RECINVSP")
            SetInt(s, "XDR_InventorySpecBlendsInRecursedPools", Flag(number));
        else
            for (const char* name : kFlagNames)
                if (row == name)
                    SetInt(s, name, Flag(number));
    }
    // Derived only after the loop, when SMALL has its final value, and before FSMALL2, which
    // builds on it. With SMALL at 0.001 and neither row in the table, FSMALL becomes 0.01 and
    // FSMALL2 becomes 0.1.
    if (!fsmallSet)
        SetDouble(s, "FSMALL", dynamic_cast<CSettingDouble*>(Item(s, "SMALL"))->GetValue() * 10.0);
    if (!fsmall2Set)
        SetDouble(s, "FSMALL2", dynamic_cast<CSettingDouble*>(Item(s, "FSMALL"))->GetValue() * 10.0);
    // A scale text still at "$" follows the money text: with MONEY "EUR" it becomes "EUR". A scale
    // text that is anything else is kept.
    const CString money = GetText(s, "MONEY");
    if (money != "$" && GetText(s, "MSCALETEXT") == "$")
        SetText(s, "MSCALETEXT", money);
    return TRUE;
}

// Takes the rows of RECURSE over into the settings. FALSE both when the library knows no such
// table and when it cannot be read; the settings, DTOL among them, are unchanged in either case.
BOOL ConvertRecurseTable(CQuorModelFile& model, const CModelTableLibrary& library)
{
    bool known = false;
    std::unique_ptr<CQuorIoTable> table = ReadLibraryTable(library, "RECURSE", known);
    if (!table)
        return FALSE;
    CModelSettingValues& s = model.m_settings;
    static const char* const kIntNames[] = {"MANUAL",   "MODE",     "MAXIPASS", "MAXPASS",  "MAXPASS1",
                                            "MAXPASS2", "FORCEUPD", "RECURSE",  "CHKCYCL",  "HOLDUPD",
                                            "VIEW",     "INCREASE", "FORCEONE", "MAXSTEPM", "NXPASSES"};
    // The row's name in the table, then the setting that takes its number. Several names differ:
    // RPENALTY goes to XDR_PropertyRecursionPenalty.
    static const std::pair<const char*, const char*> kRealNames[] = {
        {"MAXSTEP", "MAXSTEP"},
        {"XPENALTY", "XDR_PeriodSpanningBlendRecipePenalty"},
        {"VPENALTY", "XDR_VirtualPoolingPenalty"},
        {"RPENALTY", "XDR_PropertyRecursionPenalty"},
        {"ATOL", "ATOL"},
        {"DAMP", "DAMP"},
        {"DTOL", "DTOL"},
        {"PDSMALL", "PDSMALL"},
        {"RTOL", "RTOL"},
        {"ALPHA", "ALPHA"},
        {"NALPHA", "NALPHA"},
        {"P2", "P2"},
        {"P3", "P3"},
        {"P2P", "XDR_InitialPeriod2PeriodErrorDistributionFactor"},
        {"M2M", "XDR_InitialModel2ModelErrorDistributionFactor"},
    };
    const int optionColumn = table->FindColumn("OPTION");
    bool dtolSet = false;
    // Without an OPTION column no row is looked at, but the step for DTOL after the loop still
    // runs.
    for (int i = 0; optionColumn >= 0 && i < table->GetRowCount(); ++i)
    {
        if (table->IsNull(i, optionColumn))
            continue;
        const CString row = table->GetKeyString(i, 0);
        const double number = table->GetDouble(i, optionColumn);
        bool applied = false;
        for (const char* name : kIntNames)
            if (!applied && row == name)
            {
                // The cast drops the fraction, so 3.9 gives 3.
                SetInt(s, name, static_cast<int>(number));
                applied = true;
            }
        for (const auto& [key, setting] : kRealNames)
            if (!applied && row == key)
            {
                SetDouble(s, setting, number);
                applied = true;
                dtolSet = dtolSet || row == "DTOL";
            }
    }
    // Without a number for DTOL in the table, the value the setting holds is cut to a hundredth,
    // 0.5 to 0.005 for instance. The step builds on the current value, so converting the same
    // settings twice would shrink it twice.
    if (!dtolSet)
        SetDouble(s, "DTOL", dynamic_cast<CSettingDouble*>(Item(s, "DTOL"))->GetValue() * 0.01);
    return TRUE;
}

// Takes the solver options from the DEDADI table. FALSE means that the table could not be had and
// no setting was changed; ConvertLegacyModel then copies the program's own solver options instead.
BOOL ConvertDedadiTable(CQuorModelFile& model, const CModelTableLibrary& library)
{
    CString path, part;
    // When the table library names the default workbook, DEDADI is looked up like any other table.
    // Otherwise the default workbook itself is read, with an empty part, and it has to exist.
    if (library.TablibNamesDefaultWorkbook())
        library.FindTableSource("DEDADI", path, part);
    else
    {
        path = library.GetDefaultWorkbookPath();
        if (path.IsEmpty() || !FileExists(path))
            return FALSE;
    }
    ReleaseWksFileCache(TRUE);
    std::unique_ptr<CQuorIoTable> table = ReadTableFromSource("DEDADI", path, part);
    ReleaseWksFileCache(TRUE);
    if (table->GetReadStatus() != 0)
        return FALSE;
    static const char* const kIntNames[] = {
        "IPERT",    "IKAPPA",   "IFLOG",  "IREINV",  "IPLIM",    "IMETHOD", "IPRICE", "ICRASH",  "ISCALE", "INODESEL",
        "INODEINF", "INODEINT", "IBRDIR", "IVARSEL", "INODEMAX", "ISOLMAX", "IHEUR",  "ICLIQUE", "ICOVER"};
    static const char* const kRealNames[] = {"ICMAX",  "EPSOPT", "EPSRHS", "EPSMRK",
                                             "LOWCUT", "EPSINT", "EPSGAP", "ABSGAP"};
    const int valueColumn = table->FindColumn("VALUE");
    // The numbers stand in a column VALUE here, not OPTION as in SETUP and RECURSE. Without that
    // column nothing is set, yet the answer is still TRUE, so the program's options are not copied
    // in.
    for (int i = 0; valueColumn >= 0 && i < table->GetRowCount(); ++i)
    {
        if (table->IsNull(i, valueColumn))
            continue;
        const CString row = table->GetKeyString(i, 0);
        const double number = table->GetDouble(i, valueColumn);
        // No name stands in both lists, so a row sets one setting at most; rows with other names
        // are ignored.
        for (const char* name : kIntNames)
            if (row == name)
                SetInt(model.m_settings, name, static_cast<int>(number));
        for (const char* name : kRealNames)
            if (row == name)
                SetDouble(model.m_settings, name, number);
    }
    return TRUE;
}

// ---- The application's conversion -----------------------------------------------------

void CQUOR32App::CopySolverOptionsToModel(CQuorModelFile& model, const CQuorWinGlobalOptions& options)
{
    // Setting name and option value in pairs, so that one loop can set them all. SetInt passes
    // over a name for which the model holds no integer setting, so a new option needs both its
    // pair here and a setting of that name.
    const std::pair<const char*, int> ints[] = {
        {"IFLOG", static_cast<int>(options.IFLOG)},
        {"IMETHOD", static_cast<int>(options.IMETHOD)},
        {"IPRICE", static_cast<int>(options.IPRICE)},
        {"ICRASH", static_cast<int>(options.ICRASH)},
        {"ISCALE", static_cast<int>(options.ISCALE)},
        {"INODESEL", static_cast<int>(options.INODESEL)},
        {"INODEINF", static_cast<int>(options.INODEINF)},
        {"IBRDIR", static_cast<int>(options.IBRDIR)},
        {"IVARSEL", static_cast<int>(options.IVARSEL)},
        {"IHEUR", static_cast<int>(options.IHEUR)},
        {"ICLIQUE", static_cast<int>(options.ICLIQUE)},
        {"ICOVER", static_cast<int>(options.ICOVER)},
        {"INODEINT", static_cast<int>(options.INODEINT)},
        {"INODEMAX", static_cast<int>(options.INODEMAX)},
        {"ISOLMAX", static_cast<int>(options.ISOLMAX)},
        {"IREINV", static_cast<int>(options.IREINV)},
        {"IPLIM", static_cast<int>(options.IPLIM)},
        {"IPERT", static_cast<int>(options.IPERT)},
        {"IKAPPA", static_cast<int>(options.IKAPPA)},
        {"NIALG", static_cast<int>(options.NIALG)},
        {"CRASH", static_cast<int>(options.CRASH)},
        {"IPHSF", static_cast<int>(options.IPHSF)},
        {"IFPRES", static_cast<int>(options.IFPRES)},
        {"ITRACE", static_cast<int>(options.ITRACE)},
        {"XWRITE", static_cast<int>(options.XWRITE)},
        {"MAXPRES", static_cast<int>(options.MAXPRES)},
        {"BASISOFF", static_cast<int>(options.BASISOFF)},
        {"ITRLOG", static_cast<int>(options.ITRLOG)},
        {"MAXNEWT", static_cast<int>(options.MAXNEWT)},
        {"MAXSCALEFACTOR", static_cast<int>(options.MAXSCALEFACTOR)},
        {"NDSEL1", static_cast<int>(options.NDSEL1)},
        {"NDSEL2", static_cast<int>(options.NDSEL2)},
        {"CUTSTRAT", static_cast<int>(options.CUTSTRAT)},
        {"GPRINT", static_cast<int>(options.GPRINT)},
        {"PrintNthNode", static_cast<int>(options.PrintNthNode)},
        {"PARALLElMIP", static_cast<int>(options.PARALLElMIP)},
        {"MIPWARMSTART", static_cast<int>(options.MIPWARMSTART)},
        {"VAROPTCR", static_cast<int>(options.VAROPTCR)},
        {"MAXNOD", static_cast<int>(options.MAXNOD)},
        {"MAXSOL", static_cast<int>(options.MAXSOL)},
    };
    // The options kept as real numbers, handled in the same way through SetDouble.
    const std::pair<const char*, double> reals[] = {
        {"ICMAX", static_cast<double>(options.ICMAX)},
        {"EPSOPT", static_cast<double>(options.EPSOPT)},
        {"EPSRHS", static_cast<double>(options.EPSRHS)},
        {"EPSMRK", static_cast<double>(options.EPSMRK)},
        {"LOWCUT", static_cast<double>(options.LOWCUT)},
        {"EPSINT", static_cast<double>(options.EPSINT)},
        {"EPSGAP", static_cast<double>(options.EPSGAP)},
        {"ABSGAP", static_cast<double>(options.ABSGAP)},
        {"MAXLPITER", static_cast<double>(options.MAXLPITER)},
        {"ZTCOST", static_cast<double>(options.ZTCOST)},
        {"ZTOLPV", static_cast<double>(options.ZTOLPV)},
        {"ZTOLZE", static_cast<double>(options.ZTOLZE)},
        {"ZTOLRI", static_cast<double>(options.ZTOLRI)},
        {"ZTETA", static_cast<double>(options.ZTETA)},
        {"Xpress_LBDPRICE", static_cast<double>(options.Xpress_LBDPRICE)},
        {"CUTOFF", static_cast<double>(options.CUTOFF)},
        {"N_OPTCR", static_cast<double>(options.N_OPTCR)},
        {"VAROPTCRRATIO", static_cast<double>(options.VAROPTCRRATIO)},
        {"N_OPTCA", static_cast<double>(options.N_OPTCA)},
        {"ZTOLIS", static_cast<double>(options.ZTOLIS)},
    };
    for (const auto& [name, value] : ints)
        SetInt(model.m_settings, name, value);
    for (const auto& [name, value] : reals)
        SetDouble(model.m_settings, name, value);
    // Records in the model that its solver options came from the program.
    model.m_bTookProgramSolverOptions = true;
}

// Converts the older model in steps whose order counts: the ini, the table list, the model type
// that follows from the list, then the option tables, which may overwrite what the ini set. FALSE
// when the folder does not exist or the user aborts at one of the two questions; the model then
// keeps whatever the steps before had changed.
BOOL CQUOR32App::ConvertLegacyModel(const CString& strModelName, CQuorModelFile& model, CQuorWinGlobalOptions& options)
{
    // Installed first, so that the model file can read its index tables during the steps below.
    InstallModelTableReaders();
    CLocalModelLists& lists = GetLocalModelLists(*this);
    // The list belongs to the application and outlives this call, so it is emptied to keep the
    // closing dialog to the files of this conversion.
    lists.m_conversionFiles.RemoveAll();

    const CString modelDir = JoinDirectoryAndFile(GetHomeDirectory(), strModelName);
    if (!DirectoryExists(modelDir))
        return FALSE;

    // The section and keys follow the type of the application's current model
    // (the owning global model when a local model is converted).
    const CQuorModelFile& current = CreateApplicationModel(*this);
    const int ownerType =
        (&current == &model) ? model.m_settings.m_ModelType.GetValue() : current.m_settings.m_ModelType.GetValue();
    CString iniName = "quormodl.ini";
    FindFileInFolder(modelDir, "quormodl.ini", iniName);
    const CString iniPath = JoinDirectoryAndFile(modelDir, iniName);
    // A folder without the old layout's ini (a new model) sets nothing: the
    // rule that a missing key turns a setting off is the ini's own.
    if (FileExists(iniPath, TRUE))
        ReadLegacyModelIni(iniPath, ownerType, model);

    const CModelTableLibrary library(GetHomeDirectory(), strModelName, model.m_strWorkbookExt);
    if (!BuildLegacyTableList(model, library, lists.m_conversionFiles))
        return FALSE;

    // PERIODS is tested before MODELS because the second test builds on the type the first one
    // sets. A model with both tables becomes periodic and then global periodic; with MODELS alone
    // and no periodic type before, it becomes global.
    if (model.HasEnabledTable("PERIODS"))
        model.SetModelType(MODELTYPE_PERIODIC);
    if (model.HasEnabledTable("MODELS"))
        model.SetModelType(model.m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC ? MODELTYPE_GLOBAL_PERIODIC
                                                                                         : MODELTYPE_GLOBAL);

    if (!ConvertSetupTable(model, library))
    {
        MessageBoxRequest request;
        AfxFormatString1(request.text, IDS_LEGACY_SETUP_INVALID, strModelName.GetString());
        request.caption = LoadResourceString(IDS_MODEL_CONVERSION_ERROR);
        request.style = MB_YESNO | MB_ICONQUESTION | MB_HELP;
        request.owner = MessageOwner::ActiveWindow;
        // Yes aborts here too. Any other answer carries on without SETUP and takes the solver
        // options from the program.
        if (Services::Get().messages().ShowMessageBox(request) == IDYES)
            return FALSE;
        CopySolverOptionsToModel(model, options);
    }
    // The answer is not needed: without a readable RECURSE table the model simply keeps its
    // recursion settings.
    ConvertRecurseTable(model, library);
    // Done only when the application's current model is the one being converted, and after RECURSE
    // has set its values.
    if (&current == &model)
        InitRecursionMode();
    // After an unreadable SETUP the options may have been copied already. Copying them again gives
    // the same values, and a readable DEDADI replaces those it names.
    if (!ConvertDedadiTable(model, library))
        CopySolverOptionsToModel(model, options);

    // The dialog appears only when there is a file to name; the paths go into its "Files" value,
    // one on each line.
    if (lists.m_conversionFiles.GetSize() > 0)
    {
        std::map<CString, CString> values;
        CString joined;
        for (int i = 0; i < lists.m_conversionFiles.GetSize(); ++i)
            joined += lists.m_conversionFiles.GetAt(i) + "\n";
        values["Files"] = joined;
        Services::Get().messages().ShowCustomDialog(kModelConversionOkDialogId, values, IDOK);
    }
    return TRUE;
}

// ---- RFORMAT ------------------------------------------------------------------------

BOOL CQUOR32App::ImportReportFormatTable(CQuorModelFile& model, BOOL bShowMessage)
{
    CModelSettingValues& s = model.m_settings;
    // The marker is cleared whatever follows it.
    const CString pas = s.m_PAS.GetValue();
    // Only the first character is replaced, by 1: "01100000" becomes "11100000", and an empty text
    // becomes "1".
    s.m_PAS.SetValue(CString("1") + pas.Mid(1));

    const int type = s.m_ModelType.GetValue();
    // Standard and global models end here without a look at RFORMAT, but with the first character
    // of PAS already set.
    if (type == MODELTYPE_STANDARD || type == MODELTYPE_GLOBAL)
        return TRUE;
    std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("RFORMAT", model);
    // No warning is shown: FALSE covers a table the model does not list as well as one that cannot
    // be read.
    if (table->GetReadStatus() != 0)
        return FALSE;

    // The place of a column in this list is its place in the text built below. A periodic row with
    // only RATE and TOTAL filled gives "10000001".
    const char* const kPeriodicColumns[] = {"RATE",   "PERIOD",  "MRATE",   "MPERIOD",
                                            "EXPAND", "PRICING", "AVERAGE", "TOTAL"};
    // The same for a global periodic model, where RATE and EXPANDED filled give "101".
    const char* const kGlobalColumns[] = {"RATE", "PERIOD", "EXPANDED"};
    const char* const kPeriodicRows[] = {"PAS", "UTL", "ECO", "CAP", "REC", "INV", "SPC", "FRM", "SUB", "MBR", "PEN"};
    for (int i = 0; i < table->GetRowCount(); ++i)
    {
        CString row;
        table->GetKeyText(row, i, 0);
        const bool global = type == MODELTYPE_GLOBAL_PERIODIC;
        CString built = global ? "000" : "00000000";
        const int positions = global ? 3 : 8;
        for (int p = 0; p < positions; ++p)
        {
            const int column = table->FindColumn(global ? kGlobalColumns[p] : kPeriodicColumns[p]);
            // Any filled cell counts, even one that holds 0; an empty cell or a missing column
            // leaves the 0 in its place.
            if (column >= 0 && !table->IsNull(i, column))
                built.SetAt(p, '1');
        }
        if (global)
        {
            // A global periodic model takes the GLOBAL row alone, and a periodic one only the rows
            // named in kPeriodicRows. The row's name is also the name of the setting.
            if (row == "GLOBAL")
                SetText(s, "GLOBAL", built);
        }
        else
            for (const char* name : kPeriodicRows)
                if (row == name)
                    SetText(s, name, built);
    }
    // An empty table changed no setting from its rows, so there is nothing to tell the user.
    if (table->GetRowCount() > 0 && bShowMessage)
        ShowInformationId(IDS_RFORMAT_IMPORTED);
    return TRUE;
}
