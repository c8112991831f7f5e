#include "run/UnreadTables.h"

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"

const std::vector<std::pair<const char*, const char*>>& TablesNoRunReads()
{
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"NCRDROWS", "rows of the shortcut crude units"},
        {"PRNTABS", "the tables the validation report prints"},
        {"ACCUQUAL", "qualities accumulated over the periods"},
        {"STATTANK", "the scheduling tanks"},
        {"SKDSLICE", "the scheduling time slices"},
        {"EDITBNDS", "the scheduling bound edits"},
        {"RWXLTS", "the report writer's translations"},
    };
    return tables;
}

void NameTablesNoRunReads(const CQuorModelFile& model)
{
    for (const auto& [name, what] : TablesNoRunReads())
    {
        const CQuorModelFileTable* table = model.FindTableLinear(name);
        if (table == nullptr || !table->HasEnabledSource())
            continue;
        CString text;
        text.Format("*** Warning: the table %s (%s) is not used by this engine: nothing in the run reads its rows",
                    name, what);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}
