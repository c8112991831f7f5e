// The tag-mapping tables: the short tags of an extended-tag run with the long
// names they stand for, copied from the extended-tag processor's dictionaries
// into the main model's results database at the end of the run.
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "results/ResultsSchema.h"
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/ExportTable.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ProcessorTagLookup.h"

BOOL WriteTagMappingTables(CQUOR32App& app, CQuorModelFile* pModel)
{
    if (!pModel || pModel->m_settings.m_UseExtendedTagsOn.GetValue() == 0)
        return TRUE;
    CResultsContext* e = GetApplicationExport();
    if (!e)
        return FALSE;
    RefreshExportContext(*e);
    CExtendedTagProcessor& tags = GetTagProcessor(app);
    const struct
    {
        const char* table;
        const CTagDictionary& dictionary;
    } tables[] = {{"PrTagMappingModes", tags.Modes},
                  {"PrTagMappingPlants", tags.Plants},
                  {"PrTagMappingMarkets", tags.Markets},
                  {"PrTagMappingPeriods", tags.Periods},
                  {"PrTagMappingMaterials", tags.ThreeCharTags},
                  {"PrTagMappingSubmodels", tags.Submodels}};
    const CModelSettingValues& s = pModel->m_settings;
    const bool declare = ResultsFileTablesDeclared(s);
    const int caseNumber = app.m_nCurrentCaseNumber;
    for (const auto& entry : tables)
    {
        CExportTable t(*e, entry.table, pModel->m_strModelName);
        if (!t.IsOpen())
            return FALSE;
        if (declare && !t.Declare({{"SolutionID", kColLong, 0},
                                   {"CASE", kColShort, 0},
                                   {"ShortTag", kColText, 3},
                                   {"ExtendedTag", kColText, 20}}))
            return FALSE;
        for (int i = 0; i < entry.dictionary.GetSize(); ++i)
        {
            // The table keeps the first 20 characters; the dictionary keeps the whole tag.
            const CTagAlias& alias = entry.dictionary.GetAt(i);
            if (!(t.Add() && t.Long("SolutionID", app.m_nSolutionId) && t.Short("CASE", caseNumber) &&
                  t.Text("ShortTag", alias.ShortTag) && t.Text("ExtendedTag", alias.ExtendedTag.Left(20)) &&
                  t.Update()))
                return FALSE;
        }
    }
    return TRUE;
}
