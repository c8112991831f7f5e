// Saving a model file.
#include "model/QuorModelFile.h"

#include "model/ModelFileSecrets.h"

#include "model/QuorSettingXmlWriter.h"
#include "model/nonlinear/ExternalModelsSection.h"
#include "model/nonlinear/PropertyFormulaSection.h"
#include "platform/afx/Codepage.h"
#include "platform/bridge/TextProtection.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::function<BOOL(const CString&)>& AfterTemporaryWriteHook()
{
    static std::function<BOOL(const CString&)> hook;
    return hook;
}

// Appends the raw XML text of a section; a text that does not parse is left out.
void AppendSection(CXmlElement& root, const std::string& xml)
{
    if (!xml.empty())
        root.AppendRawXml(xml);
}

// The identity, size and time of last change of the file at `path` as one
// text; empty when there is no regular file there.
std::string FileStamp(const CString& path)
{
    CString resolved;
    ResolvePathNoCase(path, resolved);
    struct stat st
    {
    };
    if (::stat(PathToUtf8(resolved).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

} // namespace

void CQuorModelFile::SetAfterTemporaryWriteHook(std::function<BOOL(const CString& strTempPath)> hook)
{
    AfterTemporaryWriteHook() = std::move(hook);
}

BOOL CQuorModelFile::Save(const CString& strVersion, const CString& strHeader, BOOL bBackups)
{
    if (!m_bSaveAllowed)
        return FALSE;
    m_settings.m_DbInfoDatabaseType.SetValue(m_dbConnection.GetKind());
    m_settings.m_DbInfoUsername.SetValue(m_dbConnection.m_strUserName);
    m_settings.m_DbInfoPassword.SetValue(m_dbConnection.m_strPassword);
    m_settings.m_DbInfoDataSource.SetValue(m_dbConnection.GetDataSource());
    m_settings.m_DbInfoDatabase.SetValue(m_dbConnection.m_strDatabase);
    m_settings.m_DbInfoTrustedConnectionOn.SetValue(m_dbConnection.m_bTrustedConnection ? 1 : 0);
    // The extension is compared without regard to case: the kind it names
    // is the same, and a setting the planner did not change stays as it is.
    if (m_strWorkbookExt.CompareNoCase(m_settings.m_ModelExt.GetValue()) != 0)
        m_settings.m_ModelExt.SetValue(m_strWorkbookExt);
    // A failed write is reported: the caller must not take the model as saved.
    return WriteXml(strVersion, strHeader, bBackups);
}

std::string CQuorModelFile::BuildXmlText(const CString& strVersion, const CString& strHeader)
{
    return BuildXmlText(strVersion, strHeader, false);
}

std::string CQuorModelFile::ComparisonText(const CString& strVersion)
{
    return BuildXmlText(strVersion, CString(), true);
}

void CQuorModelFile::NoteModelFileMatches()
{
    NoteFileText(ComparisonText(m_strVersion), m_strVersion, m_bProtectedForm);
}

void CQuorModelFile::NoteFileText(std::string text, const CString& strVersion, bool bProtected)
{
    m_fileText = std::move(text);
    m_strFileStamp = m_fileText.empty() ? std::string() : FileStamp(m_strModelFilePath);
    if (m_strFileStamp.empty())
        m_fileText.clear();
    m_strFileTextPath = m_fileText.empty() ? CString() : m_strModelFilePath;
    m_strFileVersion = strVersion;
    m_bFileProtected = bProtected;
}

bool CQuorModelFile::DiffersFromModelFile()
{
    return !FileHolds(m_strFileVersion);
}

void CQuorModelFile::NoteDiskStamp()
{
    m_strDiskStamp = FileStamp(m_strModelFilePath);
}

bool CQuorModelFile::ModelFileChangedOnDisk() const
{
    if (m_strModelFilePath.IsEmpty())
        return false;
    const std::string now = FileStamp(m_strModelFilePath);
    return !now.empty() && now != m_strDiskStamp;
}

bool CQuorModelFile::HasUnsavedChanges()
{
    if (m_bReadOnly || m_strModelFilePath.IsEmpty())
        return false;
    if (m_fileText.empty() || m_strFileTextPath != m_strModelFilePath)
        return !FileExists(m_strModelFilePath, TRUE);
    const bool bProtected = m_bProtectedForm && m_bConversionAccepted && !m_bArchiveBeforeConversion;

    return bProtected != m_bFileProtected || ComparisonText(m_strFileVersion) != m_fileText;
}

bool CQuorModelFile::FileHolds(const CString& strVersion)
{
    if (m_fileText.empty() || m_strFileTextPath != m_strModelFilePath ||
        FileStamp(m_strModelFilePath) != m_strFileStamp)
        return false;
    const bool bProtected = m_bProtectedForm && m_bConversionAccepted && !m_bArchiveBeforeConversion;
    return bProtected == m_bFileProtected && ComparisonText(strVersion) == m_fileText;
}

std::string CQuorModelFile::BuildXmlText(const CString& strVersion, const CString& strHeader, bool bForComparison)
{
    CStringArray errors;
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    {
        pugi::xml_node rootNode(root.Internal());
        pugi::xml_node comment = rootNode.parent().insert_child_before(pugi::node_comment, rootNode);
        CString header = strHeader.IsEmpty() ? CString(kDefaultHeader) : strHeader;
        // "--" may not appear inside an XML comment.
        while (header.Find("--") >= 0)
            header.Replace("--", "- -");
        comment.set_value(Cp1252ToUtf8(header.str()).c_str());
    }

    root.AddChild("Version").SetText(strVersion);

    // The tables in the order the model file had them, the tables added
    // since after them in name order: a save changes only what changed.
    std::vector<const CQuorModelFileTable*> ordered;
    for (int i = 0; i < m_tables.GetSize(); ++i)
        ordered.push_back(m_tables[i]);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CQuorModelFileTable* a, const CQuorModelFileTable* b)
                     {
                         const auto place = [](const CQuorModelFileTable* t)
                         { return t->m_nFileOrder < 0 ? std::numeric_limits<int>::max() : t->m_nFileOrder; };
                         return place(a) < place(b);
                     });
    CXmlElement tables = root.AddChild("Tables");
    for (const CQuorModelFileTable* entry : ordered)
    {
        for (int j = 0; j < entry->GetSourceCount(); ++j)
        {
            const CTableFile* source = entry->GetSource(j);
            if (source->m_bAddedByRun)
                continue;
            CXmlElement table = tables.AddChild("Table");
            table.AddChild("Name").SetText(entry->m_strName);
            table.AddChild("File").SetText(source->GetGivenSource());
            table.AddChild("Enabled").SetText(source->m_bEnabled ? "1" : "0");
            table.AddChild("TableType").SetText(FormatSettingInt(entry->m_nKind));
        }
    }

    CXmlElement settings = root.AddChild("Settings");
    CQuorSettingXmlWriter writer(settings, GetDefaultModelSettings(), &m_unopenedProtectedSettings, &m_filledSettings);
    m_settings.m_list.WriteAll(writer);
    errors.Append(writer.GetErrors());
    for (const auto& [name, value] : m_unknownSettings)
    {
        CXmlElement setting = settings.AddChild("Setting");
        setting.AddChild("Name").SetText(name);
        setting.AddChild("Value").SetText(value);
    }

    if (m_servers.GetSize() > 0)
    {
        CXmlElement servers = root.AddChild("Servers");
        for (int i = 0; i < m_servers.GetSize(); ++i)
        {
            CServer* s = m_servers[i];
            // The password goes to the file protected, never in the clear.
            if (bForComparison)
                ; // compared as it is held below
            else if (s->m_strPassword.IsEmpty())
                s->m_strSealedPassword.Empty();
            else if (s->m_strSealedPassword.IsEmpty() || s->m_strSealedFor.Compare(s->m_strPassword) != 0)
            {
                CString sealed, error;
                if (!ProtectText(s->m_strPassword, sealed, error))
                {
                    errors.Add("The password of the server " + s->m_strSpreadSheetFile +
                               " could not be protected: " + error);
                    sealed.Empty();
                }
                s->m_strSealedPassword = sealed;
                s->m_strSealedFor = s->m_strPassword;
            }
            CXmlElement server = servers.AddChild("Server");
            CString parameters = s->m_strParameters;
            parameters.Replace("\"", "@@@");
            server.AddChild("SpreadSheetFile").SetText(s->m_strSpreadSheetFile);
            server.AddChild("ServerType").SetText(FormatSettingInt(s->m_nServerType));
            server.AddChild("User").SetText(s->m_strUser);
            // A comparison sees a password that changed since it was sealed.
            server.AddChild("Password")
                .SetText(bForComparison && s->m_strSealedFor.Compare(s->m_strPassword) != 0 ? "changed"
                                                                                            : s->m_strSealedPassword);
            server.AddChild("ServerVersion").SetText(s->m_strServerVersion);
            server.AddChild("Machine").SetText(s->m_strMachine);
            server.AddChild("Program").SetText(s->m_strProgram);
            server.AddChild("ModelFile").SetText(s->m_strModelFile);
            server.AddChild("Enabled").SetText(FormatSettingInt(s->m_nEnabled));
            server.AddChild("Macro").SetText(s->m_strMacro);
            server.AddChild("Parameters").SetText(parameters);
        }
    }

    WriteFormulasSection(root, m_formulas);
    WriteUserEquationSection(root, m_userEquations, m_userEquationVariables);
    ExternalModelsContext context{m_strModelName, m_strModelDir, strVersion, m_bUnattended, nullptr};
    if (bForComparison && ExternalModelsHeld(context))
        return {};
    switch (bForComparison ? ExternalModelsWriteResult::NotWritten : WriteExternalModels(root, context))
    {
    case ExternalModelsWriteResult::Written: break;
    case ExternalModelsWriteResult::NotWritten: AppendSection(root, m_externalModelsXml); break;
    case ExternalModelsWriteResult::Failed: errors.Add(CString("The external model data could not be saved.")); break;
    }

    if (m_tiboTables.GetSize() > 0)
    {
        CXmlElement tibo = root.AddChild("TiboTables");
        for (int i = 0; i < m_tiboTables.GetSize(); ++i)
        {
            const CQuorTiboTable* t = m_tiboTables[i];
            CXmlElement table = tibo.AddChild("TiboTable");
            table.AddChild("Name").SetText(t->m_strName);
            table.AddChild("SpreadSheet").SetText(t->m_strSpreadSheet);
            table.AddChild("CaseFile").SetText(t->m_strCaseFile);
            table.AddChild("ProcName").SetText(t->m_strProcName);
            table.AddChild("HostName").SetText(t->m_strHostName);
            table.AddChild("Enabled").SetText(t->m_bEnabled ? "1" : "0");
            table.AddChild("UseDatabaseServer").SetText(t->m_bUseDatabaseServer ? "1" : "0");
            table.AddChild("KeepDatabaseServerAround").SetText(t->m_bKeepDatabaseServerAround ? "1" : "0");
        }
    }

    // The default selection, filled in when something asked for it, is what
    // a file without one has.
    if (!bForComparison || !ReportSelectionIsDefault())
        AppendSection(root, m_reportSelectionXml);
    for (const std::string& section : m_unknownSections)
        AppendSection(root, section);

    if (!bForComparison)
        m_saveErrors.Copy(errors);
    return doc.SaveToString();
}

BOOL CQuorModelFile::WriteXml(const CString& strVersion, const CString& strHeader, BOOL bBackups)
{
    if (m_bReadOnly || m_bChangesDropped)
        return TRUE;
    m_strLastError.Empty();
    if (m_strModelFilePath.IsEmpty() || !m_bSaveAllowed)
    {
        m_strLastError = "The model file was not saved: saving is not allowed for this model.";
        return FALSE;
    }
    if (m_bLoadFailed)
    {
        m_strLastError.Format("The model file %s was not saved: it could not be read, and saving would replace "
                              "it with an incomplete model.",
                              m_strModelFilePath.GetString());
        return FALSE;
    }

    // A model nobody changed keeps its file as it is, byte for byte.
    if (FileHolds(strVersion))
        return TRUE;
    // Nor is a file another program changed since it was read overwritten
    // with the model as it was read: there is nothing of this session's to save.
    const bool changedOnDisk = ModelFileChangedOnDisk() && !m_bOverwriteChangedFile;
    if (changedOnDisk && !HasUnsavedChanges())
        return TRUE;
    if (changedOnDisk)
    {
        m_strLastError.Format("The model file %s was changed by another program since it was opened: it was not "
                              "overwritten, and the changes of this session are not saved.",
                              m_strModelFilePath.GetString());
        return FALSE;
    }

    std::string text = BuildXmlText(strVersion, strHeader);
    if (m_saveErrors.GetSize() > 0)
    {
        m_strLastError.Format("The model file %s was not saved. %s", m_strModelFilePath.GetString(),
                              m_saveErrors[0].GetString());
        return FALSE;
    }

    const bool bProtected = m_bProtectedForm && m_bConversionAccepted && !m_bArchiveBeforeConversion;
    std::string bytes;
    if (bProtected)
    {
        CString protectedText, error;
        if (!ProtectText(CString(text), protectedText, error))
        {
            m_strLastError.Format("The model file %s was not saved: %s", m_strModelFilePath.GetString(),
                                  error.GetString());
            return FALSE;
        }
        bytes = protectedText.str();
    }
    else
    {
        bytes = std::move(text);
    }
    // Every save keeps the file it replaces: QuorModel.Bak and a dated copy.
    (void)bBackups;
    if (!ReplaceModelFile(bytes, bProtected, true))
        return FALSE;
    m_bOverwriteChangedFile = false;
    // The file now holds the values the settings have.
    m_refusedSettings.clear();
    NoteDiskStamp();
    NoteFileText(ComparisonText(strVersion), strVersion, bProtected);
    return TRUE;
}

BOOL CQuorModelFile::ReplaceModelFile(const std::string& strBytes, bool bProtected, bool bBackups)
{
    // Write over the existing spelling of the file's name, if any.
    CString resolved;
    ResolvePathNoCase(m_strModelFilePath, resolved);
    const std::string target = PathToUtf8(resolved);

    struct stat oldStat
    {
    };
    const bool hadOld = ::stat(target.c_str(), &oldStat) == 0;
    std::string timestamped;
    // Once the new file is complete, and before it replaces the old one:
    // QuorModel.Bak and QuorModel.YYYY.MM.DD.hh.mm.ss.Bak, copies of the file being replaced.
    auto beforeReplace = [&](const std::string& tmp, std::string& err)
    {
        if (const auto& hook = AfterTemporaryWriteHook(); hook && !hook(PathFromUtf8(tmp)))
        {
            err = "The new file could not be completed.";
            return false;
        }
        // The copy of the model file as the open found it, written without a
        // sync, goes to the disk before the file it copies is replaced.
        const size_t slash = target.rfind('/');
        SyncFileToDisk((slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                       kOriginalModelFileName);
        if (!bBackups || !hadOld)
            return true;
        CString stamp = COleDateTime::GetCurrentTime().Format("%Y.%m.%d.%H.%M.%S.");
        CString base = GetPathWithExtension(m_strModelFilePath, "Bak");
        CString timestampedPath = base.Left(base.GetLength() - 3) + stamp + "Bak";
        timestamped = PathToUtf8(timestampedPath);
        // The backups hold no secret in the clear: one the replaced file
        // held so is sealed in them.
        bool sealed = false;
        if (!CopyModelFileSealed(target, PathToUtf8(base), sealed, err))
            return false;
        // A save in the same second as the session's first keeps that copy.
        struct stat kept
        {
        };
        if (timestamped == m_strSessionBackupPath && ::lstat(timestamped.c_str(), &kept) == 0)
        {
            timestamped.clear();
            return true;
        }
        return CopyModelFileSealed(target, timestamped, sealed, err);
    };
    std::string error;
    if (!WriteFileAtomically(target, strBytes, error, 0644, beforeReplace))
    {
        m_strLastError.Format("The model file %s was not saved: %s The previous model file is unchanged.",
                              m_strModelFilePath.GetString(), error.c_str());
        return FALSE;
    }

    if (!timestamped.empty() && !m_bSessionBackupKept)
    {
        m_bSessionBackupKept = true;
        m_strSessionBackupPath = timestamped;
    }
    else if (bProtected && !timestamped.empty())
    {
        // The timestamped copy stays only when the new file shrank to the
        // backup percentage of the old one or less.
        long long oldSize = static_cast<long long>(oldStat.st_size);
        long long percent = oldSize > 0 ? static_cast<long long>(strBytes.size()) * 100 / oldSize : 0;
        if (percent > m_nBackupSizePercent)
            ::unlink(timestamped.c_str());
    }
    return TRUE;
}
