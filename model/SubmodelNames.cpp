#include "model/SubmodelNames.h"

#include "model/QuorModelFile.h"
#include "tables/DatabaseSubmodel.h"

namespace
{
void AddOnce(CStringList& names, const CString& name)
{
    if (!name.IsEmpty() && !names.Find(name))
        names.AddTail(name);
}
} // namespace

void ListSubmodelNames(CStringList& names, const CQuorModelFile& model)
{
    names.RemoveAll();
    if (model.m_dbConnection.IsModelDatabase())
    {
        for (int i = 0; i < model.m_databaseSubmodels.GetSize(); ++i)
            if (const CDatabaseSubmodel* p = model.m_databaseSubmodels[i])
                AddOnce(names, p->m_strTag);
        return;
    }
    CStringArray tables;
    model.GetSubmodelTableNames(tables);
    for (int i = 0; i < tables.GetSize(); ++i)
        AddOnce(names, tables[i]);
}
