#include "model/SubmodelNames.h"

#include "model/QuorModelFile.h"
#include "tables/DatabaseSubmodel.h"

#include <string>
#include <unordered_set>

void ListSubmodelNames(CStringList& names, const CQuorModelFile& model)
{
    names.RemoveAll();
    // Each name once, in the order first met: the names met are kept beside
    // the list, so that a model of many submodels is listed in linear time.
    std::unordered_set<std::string> met;
    const auto addOnce = [&](const CString& name)
    {
        if (!name.IsEmpty() && met.insert(name.str()).second)
            names.AddTail(name);
    };
    if (model.m_dbConnection.IsModelDatabase())
    {
        for (int i = 0; i < model.m_databaseSubmodels.GetSize(); ++i)
            if (const CDatabaseSubmodel* p = model.m_databaseSubmodels[i])
                addOnce(p->m_strTag);
        return;
    }
    CStringArray tables;
    model.GetSubmodelTableNames(tables);
    for (int i = 0; i < tables.GetSize(); ++i)
        addOnce(tables[i]);
}
