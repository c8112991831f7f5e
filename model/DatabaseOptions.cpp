/*
 * Copies the program-wide database options into a model's settings, in two tiers. The Access
 * version is set on each call; the other settings change only for a model whose version compares
 * below 18.9.0 and is not this program's own. For such a model the Access version is then set a
 * second time, from a fixed list of texts.
 */
#include "model/DatabaseOptions.h"

#include "appcore/ProgramVersion.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"

void ApplyDatabaseOptionsToOldModel(CQuorModelFile& model, const CQuorWinGlobalOptions& options)
{
    model.m_settings.m_AccessVersion.SetValue(options.DatabaseOutputFormat);
    // This program stamps the files it writes with a version below 18.9.0;
    // such a file holds the database settings its user chose.
    if (CompareVersions(model.m_strVersion, "18.9.0") != -1 || model.m_strVersion == kProgramVersionNumbers)
        return;
    model.m_settings.m_CompactDatabase.SetValue(options.CompactDatabase);
    model.m_settings.m_CreateIndexes.SetValue(options.CreateIndexes);
    model.m_settings.m_CreateReportWriterQueriesOn.SetValue(options.CreateReportWriterQueriesOn);
    model.m_settings.m_AlternateDatabaseCols.SetValue(options.AlternateDatabaseCols);
    model.m_settings.m_DatabaseOutputFile.SetValue(options.DatabaseOutputFile);
    model.m_settings.m_DatabaseSharedDir.SetValue(options.DatabaseSharedDir);
    model.m_settings.m_DatabaseOutputFormat.SetValue("Access");
    // An output format that matches none of the four texts exactly falls back to this one, whereas
    // the first SetValue above passes the option's text unchecked.
    CString version = "Access 2000/2003 (9.0/11.0)";
    for (const char* known :
         {"Access 2007 (12.0)", "Access 2000/2003 (9.0/11.0)", "Access 97 (8.0)", "Access 95 (7.0)"})
        if (options.DatabaseOutputFormat == known)
        {
            version = known;
            break;
        }
    model.m_settings.m_AccessVersion.SetValue(version);
}
