// Loading a model file.
#include "model/QuorModelFile.h"
#include "model/settings/SecretSettings.h"

#include "model/nonlinear/ExternalModelsSection.h"
#include "model/nonlinear/PropertyFormulaSection.h"
#include "model/settings/ModelSettingConvert.h"
#include "model/settings/SettingLimits.h"
#include "platform/bridge/TextProtection.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/TimingTrace.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

namespace
{

// The names of settings that the model file does not set (the scheduling
// link keeps its own values).
const char* const kIgnoredSettings[] = {"SkedDate",
                                        "SkedPath",
                                        "SkedHalvikTanksDateOn",
                                        "SkedOutputVolOn",
                                        "SkedOutputDatabaseVolOn",
                                        "SkedConversionFactor"};

// The first character of a file's text, decoding a byte-order mark.
int FirstCharacter(const std::string& bytes)
{
    // Three bytes are the UTF-8 mark, so the first character is the fourth byte. A file holding
    // nothing but the mark yields -1, as an empty file does.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.size() > 3 ? static_cast<unsigned char>(bytes[3]) : -1;
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0))
    {
        if (bytes.size() < 4)
            return -1;
        // In UTF-16 the mark tells the byte order: FF FE 3C 00 is little-endian with low byte 3C
        // and high byte 00, and FE FF 00 3C gives the same two bytes swapped. Both come out as
        // 0x3C, the '<' that the callers test for.
        bool le = bytes[0] == '\xFF';
        unsigned char lo = static_cast<unsigned char>(le ? bytes[2] : bytes[3]);
        unsigned char hi = static_cast<unsigned char>(le ? bytes[3] : bytes[2]);
        return (hi << 8) | lo;
    }
    return bytes.empty() ? -1 : static_cast<unsigned char>(bytes[0]);
}

bool ReadFileBytes(const CString& strPath, std::string& bytes)
{
    CString resolved;
    ResolvePathNoCase(strPath, resolved);
    std::ifstream in(PathToUtf8(resolved), std::ios::binary);
    if (!in)
        return false;
    // Inserting an empty stream buffer sets the fail bit of ss, not of in, so an empty file still
    // succeeds here with empty bytes. ReadModelFileText relies on that to report it as empty
    // rather than unreadable.
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return false;
    bytes = ss.str();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading the file text

BOOL CQuorModelFile::IsModelFileTextProtected(const CString& strPath)
{
    // Anything that does not start with '<' counts as protected, including a file that is missing,
    // unreadable or empty. Nothing is opened here, so TRUE does not mean that the text can be
    // unprotected.
    std::string bytes;
    if (!FileExists(strPath, TRUE) || !ReadFileBytes(strPath, bytes))
        return TRUE;
    return FirstCharacter(bytes) != '<';
}

// A missing file is not an error here: the result is TRUE with an empty strText, so callers have
// to test for the file or for empty text themselves. On FALSE, strError holds the message and
// strText stays empty.
BOOL CQuorModelFile::ReadModelFileText(const CString& strPath, std::string& strText, CString& strError,
                                       bool* pbProtected)
{
    strText.clear();
    strError.Empty();
    if (pbProtected)
        *pbProtected = false;
    if (!FileExists(strPath, TRUE))
        return TRUE;
    std::string bytes;
    if (!ReadFileBytes(strPath, bytes))
    {
        strError.Format("The model file %s cannot be read.", strPath.GetString());
        return FALSE;
    }
    if (FirstCharacter(bytes) == '<')
    {
        strText = std::move(bytes);
        return TRUE;
    }
    // Trailing white space is removed before the tests, so a file of blank lines is reported as
    // empty and a line end after the protected text does no harm.
    CString protectedText(bytes);
    protectedText.TrimRight();
    if (protectedText.IsEmpty())
    {
        strError.Format("The model file %s is empty.", strPath.GetString());
        return FALSE;
    }
    CString plain, reason;
    if (!IsProtectedText(protectedText))
    {
        strError.Format("The model file %s is neither an XML document nor a protected model file.",
                        strPath.GetString());
        return FALSE;
    }
    if (!UnprotectText(protectedText, plain, reason))
    {
        strError.Format("The model file %s cannot be opened: %s", strPath.GetString(), reason.GetString());
        return FALSE;
    }
    // Set only once the text has been opened, so a failed read leaves the caller with false.
    if (pbProtected)
        *pbProtected = true;
    strText = plain.str();
    return TRUE;
}

// On FALSE, type is left as it was. A readable document without a usable model type setting
// returns TRUE with the default type.
BOOL CQuorModelFile::ReadModelTypeOfFile(const CString& strPath, QuorModelType& type)
{
    std::string text;
    CString error;
    if (!FileExists(strPath, TRUE) || !ReadModelFileText(strPath, text, error))
        return FALSE;
    CXmlDocument doc;
    if (text.empty() || !doc.LoadFromMemory(text.data(), text.size(), strPath))
        return FALSE;
    // The setting alone, taking the file's values as ReadSettings does.
    const CSettingInt& fallback = GetDefaultModelSettings().m_ModelType;
    // A lone setting built with a null list, carrying the group, name, page and value of the
    // default, so that SettingValueProblem can judge the text without loading a model.
    CSettingInt setting(nullptr, fallback.GetGroup(), fallback.GetName(), fallback.GetPage(), fallback.GetValue());
    for (CXmlElement section = doc.GetRoot().FirstChild(); section; section = section.NextSibling())
    {
        if (section.GetName() != "Settings")
            continue;
        for (const CXmlElement& element : section.GetChildren("Setting"))
        {
            if (element.GetChildText("Name").Compare(setting.GetName()) != 0)
                continue;
            // A value with a problem is passed over and the previous one stands; of several usable
            // values the last wins.
            const CString value = element.GetChildText("Value");
            if (SettingValueProblem(setting, value).IsEmpty())
                setting.SetValueText(value);
        }
    }
    type = static_cast<QuorModelType>(setting.GetValue());
    return TRUE;
}

// ---------------------------------------------------------------------------
// Loading

void CQuorModelFile::ResetForLoad()
{
    m_bModelTypeChanged = false;
    m_bCommonStartDateFilled = false;
    m_unknownSettings.clear();
    m_unopenedProtectedSettings.clear();
    m_filledSettings.clear();
    m_bTablesChanged = false;
    // All settings start from the defaults, so one that the file does not mention has its default
    // after the load instead of the value of the model opened before.
    m_settings.m_list.AssignFrom(&GetDefaultModelSettings().m_list, -1);
    m_servers.DeleteAll();
    m_formulas.DeleteAll();
    m_tiboTables.DeleteAll();
    m_tables.DeleteAll();
    // With the counts at zero, the next RefreshIndexTables takes an index table with at least one
    // source as changed and builds its entries again.
    m_nModelsSourceCount = 0;
    m_nSubmodsSourceCount = 0;
    m_nAssayLibSourceCount = 0;
    m_crudeUnitSubmodelIds.RemoveAll();
    m_strLastError.Empty();
    m_loadWarnings.RemoveAll();
    m_refusedSettings.clear();
    m_externalModelFailures.clear();
    m_bLoadFailed = false;
    m_fileText.clear();
    m_strFileTextPath.Empty();
    m_strDiskStamp.clear();
    m_bOverwriteChangedFile = false;
    m_bChangesDropped = false;
    m_bSessionBackupKept = false;
    m_strSessionBackupPath.clear();
}

// The directory is taken as given; Load joins the parent directory and the model name before the
// call, while LoadFromDirectory passes the model's own directory.
void CQuorModelFile::SetPaths(const CString& strModelName, const CString& strModelDir)
{
    m_strModelName = strModelName;
    m_strModelDir = strModelDir;
    m_strModelFilePath = JoinPath(m_strModelDir, kModelFileName);
}

// Returns FALSE in every case so that callers can write return FailLoad(...). An unattended run
// gets no message box and has to look at m_strLastError.
BOOL CQuorModelFile::FailLoad(const CString& strMessage)
{
    m_strLastError = strMessage;
    m_bLoadFailed = true;
    if (!m_bUnattended)
        ShowWarning(strMessage);
    return FALSE;
}

// Opens the model file if there is one and otherwise sets up a new model from the defaults, which
// also returns TRUE. FALSE therefore means that an existing file could not be read, with the
// reason in m_strLastError.
BOOL CQuorModelFile::Load(const CString& strModelName, const CString& strParentDir, const CString& strWorkbookExt,
                          BOOL bSkipIndexSync, BOOL bSkipExternalModels, BOOL bNoteFile)
{
    CTimingTrace trace("Load Model File");
    m_reportSelectionXml.clear();
    ResetForLoad();
    SetPaths(strModelName, JoinPath(strParentDir, strModelName));
    if (FileExists(m_strModelFilePath, TRUE))
    {
        // ResetForLoad does not clear the user equations, so those of the previous model would
        // stay if the file had no such section.
        DeleteUserEquations();
        if (!LoadXml(m_strModelFilePath, bSkipExternalModels))
            return FALSE;
        CompleteLoad(bSkipIndexSync != FALSE);
        ApplyListingReportEnvironment();
        if (bNoteFile)
            NoteModelFileMatches();
        return TRUE;
    }
    // A new model takes the workbook extension it is given.
    m_strWorkbookExt = strWorkbookExt;
    // The same kind in other letters ("xls" for "Xls") sets nothing.
    if (!strWorkbookExt.IsEmpty() && strWorkbookExt.CompareNoCase(m_settings.m_ModelExt.GetValue()) != 0)
        m_settings.m_ModelExt.SetValue(strWorkbookExt);
    CompleteLoad(false);
    ApplyListingReportEnvironment();
    return TRUE;
}

// Unlike Load, this needs an existing model file: a missing one gives FALSE and an error text, but
// no message box and no m_bLoadFailed. The TRUE passed to CompleteLoad stands where Load passes
// its bSkipIndexSync.
BOOL CQuorModelFile::LoadFromDirectory(const CString& strModelName, const CString& strModelDir,
                                       BOOL bSkipExternalModels)
{
    ResetForLoad();
    SetPaths(strModelName, strModelDir);
    if (!FileExists(m_strModelFilePath, TRUE))
    {
        m_strLastError.Format("There is no model file in %s.", strModelDir.GetString());
        return FALSE;
    }
    DeleteUserEquations();
    if (!LoadXml(m_strModelFilePath, bSkipExternalModels))
        return FALSE;
    CompleteLoad(true);
    NoteModelFileMatches();
    return TRUE;
}

BOOL CQuorModelFile::LoadXml(const CString& strPath, BOOL bSkipExternalModels)
{
    // Kept in a member because ParseDocument, which gets no such parameter, decides by it what to
    // do with the ExternalModels section.
    m_bSkipExternalModels = bSkipExternalModels != FALSE;
    ClearFormulaRangeEmptied();
    CTimingTrace trace("Load XML Model File");
    m_reportSelectionXml.clear();
    m_strVersion.Empty();

    std::string text;
    CString error;
    // Taken before the read: a change made while it reads is seen as one.
    if (strPath == m_strModelFilePath)
        NoteDiskStamp();
    if (!ReadModelFileText(strPath, text, error, &m_bProtectedForm))
        return FailLoad(error);
    // Either flag lets the read go on. With neither, the load is refused before anything is
    // parsed, so the settings stay at what they were. FailLoad is bypassed, so there is no message
    // box even in an attended run.
    if (!m_bConversionAccepted && !m_bArchiveBeforeConversion)
    {
        // The model has not been accepted for this program version.
        m_strLastError.Format("The model file %s was not read: the model has not been converted.", strPath.GetString());
        m_bLoadFailed = true;
        return FALSE;
    }
    // The recursion settings are applied after the whole document has been read, because they
    // depend on the QLAV switch and the legacy values, which may stand anywhere in the file.
    BOOL ok = ParseDocument(text, strPath, false);
    ApplyRecursionSettingsToXdr();
    // Problems with single entries do not fail the load. They are collected in m_loadWarnings
    // while parsing and shown together in one box, separated by blank lines.
    if (ok && m_loadWarnings.GetSize() > 0 && !m_bUnattended)
    {
        CString message;
        message.Format("The model file %s was read with these problems:", strPath.GetString());
        for (int i = 0; i < m_loadWarnings.GetSize(); ++i)
            message += CString("\n\n") + m_loadWarnings[i];
        ShowWarning(message);
    }
    if (ok && WasFormulaRangeEmptied())
    {
        // A corrected formula range is written back at once. The connection
        // and the workbook extension go into the file from the object, so
        // they are taken from the settings just read first.
        TakeConnectionFromSettings();
        Save(m_strVersion, "", TRUE);
    }
    return ok;
}

// Reads the version and settings from text in memory over the present values. Nothing is reset
// first, so a setting that the text lacks keeps its value, and the tables, servers and formulas
// are not touched.
BOOL CQuorModelFile::ReadVersionAndSettings(const std::string& strText)
{
    if (!ParseDocument(strText, CString("model file text"), true))
        return FALSE;
    ApplyRecursionSettingsToXdr();
    return TRUE;
}

BOOL CQuorModelFile::ParseDocument(const std::string& strText, const CString& strSourceName, bool bSettingsOnly)
{
    // The document is parsed before any list is cleared, so text that is empty or not valid XML
    // leaves the sections and settings carried so far in place.
    CXmlDocument doc;
    if (strText.empty() || !doc.LoadFromMemory(strText.data(), strText.size(), strSourceName))
    {
        CString reason = strText.empty() ? CString("the file is empty") : doc.GetLastError().Describe();
        CString message;
        message.Format("The model file %s is not a valid XML document and was not read.\n\n%s",
                       strSourceName.GetString(), reason.GetString());
        return FailLoad(message);
    }
    CXmlElement root = doc.GetRoot();

    m_unknownSections.clear();
    m_unknownSettings.clear();
    m_unopenedProtectedSettings.clear();
    // A settings-only read does not process external models, so the stored section text has to
    // survive it.
    if (!bSettingsOnly)
        m_externalModelsXml.clear();
    m_settingConvert.Attach(this);
    // One cursor runs through all Settings sections. It is handed to each look-up by name, so that
    // the next search can start from where the last one ended.
    POSITION cursor = nullptr;
    // Sections are taken in file order, and one that no branch handles is kept as XML text. With
    // external models skipped, the ExternalModels section falls through to the last branch and is
    // kept there, too. In a settings-only read, everything but Version and Settings is carried
    // that way.
    for (CXmlElement child = root.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        if (name == "Version")
            m_strVersion = child.GetText();
        else if (name == "Settings")
            ReadSettings(child, cursor);
        else if (bSettingsOnly)
            m_unknownSections.push_back(child.GetOuterXml());
        else if (name == "Tables")
            ReadTables(child);
        else if (name == "Servers")
            ReadServers(child);
        else if (name == "Formulas")
            ReadFormulas(child, m_formulas, m_bUnattended);
        else if (name == "UserEquationSection")
            ReadUserEquationSection(child, m_userEquations, m_userEquationVariables, m_bUnattended);
        else if (name == "ExternalModels" && !m_bSkipExternalModels)
        {
            CTimingTrace externalTrace("Processing External Models XML");
            ExternalModelsContext context{m_strModelName, m_strModelDir, m_strVersion, m_bUnattended,
                                          &m_externalModelFailures};
            // Without an engine to take them, the section is written back as it was read.
            if (ReadExternalModels(child, m_settings, context) == ExternalModelsReadResult::NotRead)
                m_externalModelsXml = child.GetOuterXml();
        }
        else if (name == "TiboTables")
            ReadTiboTables(child);
        else if (name == "ReportConfiguration")
            m_reportSelectionXml = child.GetOuterXml();
        else
            m_unknownSections.push_back(child.GetOuterXml());
    }
    // Finish closes what Attach opened and has to wait for the end of the loop, since a file may
    // have more than one Settings section.
    m_settingConvert.Finish();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Section readers

void CQuorModelFile::ReadTables(const CXmlElement& section)
{
    // A model names one workbook for many tables: each distinct source file
    // is looked up once per load. The tables by name, as FindTableLinear
    // finds them (the first of a name), for models of a thousand tables.
    std::unordered_map<std::string, COleDateTime> stamps;
    std::unordered_map<std::string, CQuorModelFileTable*> byName;
    auto nameKey = [](const CString& text)
    { return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())); };
    // emplace leaves an existing key alone, so of several tables with the same name the first one
    // stays in the map.
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (CQuorModelFileTable* t = m_tables[i])
            byName.emplace(nameKey(t->m_strName), t);
    for (const CXmlElement& table : section.GetChildren("Table"))
    {
        CString name = table.GetChildText("Name");
        CString source = table.GetChildText("File");
        CXmlElement enabledElement = table.GetChild("Enabled");
        CXmlElement kindElement = table.GetChild("TableType");
        // An entry without an Enabled element is enabled, and one without a TableType element is
        // miscellaneous. Only an Enabled value that parses as 0 switches the source off.
        bool enabled = !enabledElement || ParseSettingInt(enabledElement.GetText()) != 0;
        int kind = kindElement ? ParseSettingInt(kindElement.GetText()) : TABLEKIND_MISCELLANEOUS;
        if (name.IsEmpty())
        {
            m_loadWarnings.Add(CString("A table entry of the model file has no name; it was ignored."));
            continue;
        }
        if (source.IsEmpty())
        {
            CString warning;
            warning.Format("The table %s in the model file has no source; it is listed without one.", name.GetString());
            m_loadWarnings.Add(warning);
        }

        // Only the file part goes into the path whose time is looked up, so two tables on
        // different parts of one workbook share a single look-up.
        CString filePart, part;
        SplitSourceText(source, filePart, part);
        COleDateTime stamp;
        if (source.IsEmpty())
            stamp.SetStatus(COleDateTime::null);
        else
        {
            const CString path = MakeAbsolutePath(m_strModelDir, filePart);
            const std::string key(path.GetString(), static_cast<std::size_t>(path.GetLength()));
            auto known = stamps.find(key);
            if (known == stamps.end())
                known = stamps.emplace(key, GetFileModificationTime(path)).first;
            stamp = known->second;
        }

        // These two names have a fixed kind, whatever TableType the file gives them.
        if (name.Compare("RECEIVE") == 0 || name.Compare("SHIP") == 0)
            kind = TABLEKIND_SUPPLY_DEMAND;

        // A repeated name becomes a further source of the same table: two elements named BUY with
        // different files give one entry with two sources. The kind comes from the first element,
        // and a repeat without a source adds nothing.
        if (const auto existing = byName.find(nameKey(name)); existing != byName.end())
        {
            if (!source.IsEmpty())
                existing->second->AddSourceText(source, enabled, stamp);
        }
        else
        {
            auto* table = new CQuorModelFileTable(name, source, enabled, kind, stamp);
            // The size is taken before the new name goes into the map, so after a reset the first
            // table gets 0 and the next new name 1. Repeated names do not advance the number.
            table->m_nFileOrder = static_cast<int>(byName.size());
            m_tables.Add(table);
            byName.emplace(nameKey(name), table);
        }
    }
}

// Each setting passes through a fixed order of steps: conversion, the ignored names, opening of
// protected text, corrections of single values, then look-up and storing. When a name occurs
// twice, the last usable value stays.
void CQuorModelFile::ReadSettings(const CXmlElement& section, POSITION& cursor)
{
    for (const CXmlElement& setting : section.GetChildren("Setting"))
    {
        CString name = setting.GetChildText("Name");
        CString value = setting.GetChildText("Value");
        // TRUE means that the conversion has dealt with the setting, so it must not be stored
        // again below. Name and value are passed on as the conversion leaves them.
        if (m_settingConvert.ConvertSetting(name, value, cursor))
            continue;
        bool ignored = false;
        for (const char* skip : kIgnoredSettings)
            ignored = ignored || name.Compare(skip) == 0;
        if (ignored)
            continue;
        // The text is opened before the value is checked, because SettingValueProblem has to judge
        // the plain value. Protected settings that stand in the clear are taken as they are.
        if (IsProtectedSetting(name) && IsProtectedText(value))
        {
            CString plain, reason;
            if (!UnprotectText(value, plain, reason))
            {
                CString warning;
                warning.Format("The value of the setting %s in the model file cannot be opened; the setting keeps "
                               "its default and the stored value is kept unchanged in the file. %s",
                               name.GetString(), reason.GetString());
                m_loadWarnings.Add(warning);
                // The stored text is kept beside the name, unopened. As the value never reaches
                // TakeSettingValue, it is not entered in m_refusedSettings.
                m_unopenedProtectedSettings.emplace_back(name, value);
                continue;
            }
            value = plain;
        }
        // A scale that parses as zero, such as "0.00", is replaced by 1.0 before it is checked and
        // stored.
        if (name.CompareNoCase("MSCALE") == 0 && ParseSettingDouble(value) == 0.0)
            value = "1.0";
        if (name.CompareNoCase("VENK_UseGOCRInitialization") == 0)
            value = "0";

        CSettingItem* item = m_settings.m_list.FindFrom(name, cursor);
        if (!item)
        {
            // A setting of a later program version: carried, so that saving
            // does not take it from the file.
            if (!name.IsEmpty())
                m_unknownSettings.emplace_back(name, value);
            continue;
        }
        // A value the planner was asked about on the sheet (a size beyond
        // the usual) stands.
        TakeSettingValue(*item, value, "the model file");
    }
}

// Returns true when the value was stored. Otherwise the setting is unchanged, a warning is added
// and the refusal is recorded for GetRefusedSettings. Values go into both texts only through
// MaskedSettingValue.
bool CQuorModelFile::TakeSettingValue(CSettingItem& item, const CString& value, const CString& source,
                                      bool largeSizeAnswered)
{
    // The one check of every value stored into a setting.
    const CString why = SettingValueProblem(item, value, largeSizeAnswered);
    if (why.IsEmpty())
    {
        item.SetValueText(value);
        // A usable value lifts an earlier refusal: a bad value followed by a good one in the same
        // file leaves none. In the opposite order the good value is kept and the refusal stands.
        ForgetRefusedSetting(item.GetName());
        return true;
    }
    // The model as opened keeps the value the setting had (the default,
    // for the model file); a run names the value and does not start until
    // the setting takes one or the model file is written again.
    const CString refused = "The setting " + item.GetName() + " of " + source + " has the value \"" +
                            MaskedSettingValue(item.GetName(), value) + "\": " + why;
    // Chooses between the two wordings of the warning. A setting that the default list does not
    // know is described as keeping its default.
    const CSettingItem* fallback = GetDefaultModelSettings().m_list.FindByName(item.GetName());
    const bool isDefault = fallback == nullptr || fallback->GetValueText() == item.GetValueText();
    m_loadWarnings.Add(refused + (isDefault ? CString("; the setting keeps its default.")
                                            : "; the setting keeps its value \"" +
                                                  MaskedSettingValue(item.GetName(), item.GetValueText()) + "\"."));
    // The old record goes first, so that a setting refused twice has one record, with the latest
    // reason.
    ForgetRefusedSetting(item.GetName());
    // A value of the model database is read again at every opening: only
    // a value stored in the setting (which the database then keeps) mends it.
    const bool databaseValue = source == "the model database";
    m_refusedSettings.push_back({item.GetName(), item.GetValueText(),
                                 refused + (databaseValue ? CString("; the run does not start until a value is "
                                                                    "stored in the setting.")
                                                          : CString("; the run does not start until a value is "
                                                                    "stored in the setting or the model file is "
                                                                    "saved."))});
    return false;
}

// The value kept at the refusal is compared with the present one, so a setting that has been given
// another value since then drops out of the result by itself, even if ForgetRefusedSetting was not
// called. The records are not changed here.
std::vector<CString> CQuorModelFile::GetRefusedSettings() const
{
    std::vector<CString> texts;
    for (const RefusedSetting& refused : m_refusedSettings)
        if (const CSettingItem* item = m_settings.m_list.FindByName(refused.name);
            item && item->GetValueText() == refused.kept)
            texts.push_back(refused.text);
    return texts;
}

void CQuorModelFile::ForgetRefusedSetting(const CString& name)
{
    // Removes every record of that exact name and does nothing if there is none, so callers need
    // not check first.
    std::erase_if(m_refusedSettings, [&](const RefusedSetting& refused) { return refused.name == name; });
}

void CQuorModelFile::ReadServerPassword(CServer& server, const CString& text)
{
    // A value in the clear (files written before protection) is taken as it
    // stands; a protected one that does not open reads empty, with a warning.
    if (!IsProtectedText(text))
    {
        server.m_strPassword = text;
        return;
    }
    // On failure the function returns before the sealed text is stored, so the server record does
    // not hold the text that would not open.
    CString plain, reason;
    if (!UnprotectText(text, plain, reason))
    {
        m_loadWarnings.Add("The password of the server " + server.m_strSpreadSheetFile +
                           " in the model file cannot be opened and reads empty. " + reason);
        return;
    }
    // The protected text is stored together with the password it opens to. As long as
    // m_strPassword equals m_strSealedFor, the sealed text still belongs to it.
    server.m_strPassword = plain;
    server.m_strSealedPassword = text;
    server.m_strSealedFor = plain;
}

void CQuorModelFile::ReadServers(const CXmlElement& section)
{
    for (const CXmlElement& element : section.GetChildren("Server"))
    {
        // The unique_ptr owns the record while it is being filled and would free it if reading
        // threw; release hands it over to m_servers at the end.
        auto server = std::make_unique<CServer>();
        server->m_strSpreadSheetFile = element.GetChildText("SpreadSheetFile");
        server->m_nServerType = ParseSettingInt(element.GetChildText("ServerType"));
        server->m_strUser = element.GetChildText("User");
        // Has to come after m_strSpreadSheetFile is set, because the warning about an unreadable
        // password names the server by it.
        ReadServerPassword(*server, element.GetChildText("Password"));
        server->m_strServerVersion = element.GetChildText("ServerVersion");
        server->m_strMachine = element.GetChildText("Machine");
        server->m_strProgram = element.GetChildText("Program");
        server->m_strModelFile = element.GetChildText("ModelFile");
        server->m_nEnabled = ParseSettingInt(element.GetChildText("Enabled"));
        server->m_strMacro = element.GetChildText("Macro");
        CString parameters = element.GetChildText("Parameters");
        // Each run of three at signs stands for a double quote: @@@A B@@@ becomes A B in double
        // quotes.
        parameters.Replace("@@@", "\"");
        server->m_strParameters = parameters;
        m_servers.Add(server.release());
    }
}

void CQuorModelFile::ReadTiboTables(const CXmlElement& section)
{
    for (const CXmlElement& element : section.GetChildren("TiboTable"))
    {
        auto table = std::make_unique<CQuorTiboTable>();
        table->m_strName = element.GetChildText("Name");
        table->m_strSpreadSheet = element.GetChildText("SpreadSheet");
        table->m_strCaseFile = element.GetChildText("CaseFile");
        table->m_strProcName = element.GetChildText("ProcName");
        table->m_strHostName = element.GetChildText("HostName");
        // A missing Enabled element reads as "1", so the table is enabled. The two server flags
        // below have no such fallback text.
        table->m_bEnabled = ParseSettingInt(element.GetChildText("Enabled", "1")) != 0;
        table->m_bUseDatabaseServer = ParseSettingInt(element.GetChildText("UseDatabaseServer")) != 0;
        table->m_bKeepDatabaseServerAround = ParseSettingInt(element.GetChildText("KeepDatabaseServerAround")) != 0;
        m_tiboTables.Add(table.release());
    }
}

void CQuorModelFile::ApplyRecursionSettingsToXdr()
{
    // Each distributed-recursion setting takes its QLAV_ twin (with QLAV on)
    // or its legacy name's value, when that value's text is not the
    // default's. The settings are the record's own members: a fresh record's
    // look-ups by name would walk its list for each of them.
    const CModelSettingValues& d = GetDefaultModelSettings();
    CModelSettingValues& s = m_settings;
    CXdrSettingValues& x = s.m_xdr;
    const bool qlav = s.m_UseQlavOn.GetValue() != 0;
    const auto take = [qlav](CSettingItem& target, const CSettingItem& twin, const CSettingItem& twinDefault,
                             const CSettingItem& legacy, const CSettingItem& legacyDefault)
    {
        // With QLAV on, only the twin is looked at, otherwise only the legacy setting; the other
        // one is ignored even if it was changed. A value that differs from its own default
        // replaces whatever the target holds, including a value read from the file. One equal to
        // its default leaves the target alone.
        const CSettingItem& source = qlav ? twin : legacy;
        const CString text = source.GetValueText();
        if (text.Compare((qlav ? twinDefault : legacyDefault).GetValueText()) != 0)
            target.SetValueText(text);
    };
    // Each call needs the source and its default from the same setting, s first and d second. A
    // mismatched pair would compare with a foreign default and could overwrite the target without
    // cause.
    take(x.m_XDR_InventorySpecBlendsInRecursedPools, s.m_QLAV_InventorySpecBlendsInRecursedPools,
         d.m_QLAV_InventorySpecBlendsInRecursedPools, s.m_RECINVSP, d.m_RECINVSP);
    take(x.m_XDR_PeriodSpanningBlendRecipePenalty, s.m_QLAV_PeriodSpanningBlendRecipePenalty,
         d.m_QLAV_PeriodSpanningBlendRecipePenalty, s.m_XPENALTY, d.m_XPENALTY);
    take(x.m_XDR_VirtualPoolingPenalty, s.m_QLAV_VirtualPoolingPenalty, d.m_QLAV_VirtualPoolingPenalty, s.m_VPENALTY,
         d.m_VPENALTY);
    take(x.m_XDR_PropertyRecursionPenalty, s.m_QLAV_PropertyRecursionPenalty, d.m_QLAV_PropertyRecursionPenalty,
         s.m_RPENALTY, d.m_RPENALTY);
    take(x.m_XDR_InitialPeriod2PeriodErrorDistributionFactor, s.m_QLAV_InitialPeriod2PeriodErrorDistributionFactor,
         d.m_QLAV_InitialPeriod2PeriodErrorDistributionFactor, s.m_P2P, d.m_P2P);
    take(x.m_XDR_InitialModel2ModelErrorDistributionFactor, s.m_QLAV_InitialModel2ModelErrorDistributionFactor,
         d.m_QLAV_InitialModel2ModelErrorDistributionFactor, s.m_M2M, d.m_M2M);
    take(x.m_XDR_PGuessOptions, s.m_QLAV_PGuessOptions, d.m_QLAV_PGuessOptions, s.m_PGuessMethod, d.m_PGuessMethod);
}
