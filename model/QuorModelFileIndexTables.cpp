// The index tables SUBMODS, ASSAYLIB and MODELS and the table entries that follow them.
#include "model/QuorModelFile.h"

namespace
{

// One reader serves the whole program: the static is built on the first call and stays empty until
// SetIndexTableReader fills it. While it is empty, an index table with an enabled source cannot be
// read.
CQuorModelFile::IndexTableReader& Reader()
{
    static CQuorModelFile::IndexTableReader reader;
    return reader;
}

bool Contains(const CStringArray& names, const CString& name, bool bIgnoreCase)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if ((bIgnoreCase ? names[i].CompareNoCase(name) : names[i].Compare(name)) == 0)
            return true;
    return false;
}

int CountEnabledSources(const CQuorModelFileTable& table)
{
    int n = 0;
    for (int i = 0; i < table.GetSourceCount(); ++i)
        if (table.GetSource(i)->m_bEnabled)
            ++n;
    return n;
}

} // namespace

void CQuorModelFile::SetIndexTableReader(IndexTableReader reader)
{
    Reader() = std::move(reader);
}

// Rows of the enabled sources are appended to rows in source order, without clearing it first. One
// source that cannot be read fails the whole call, and the Sync methods then return before
// touching m_tables. With no enabled source the result is TRUE and no rows.
BOOL CQuorModelFile::ReadIndexTableRows(const CQuorModelFileTable& table, CStringArray& rows) const
{
    for (int i = 0; i < table.GetSourceCount(); ++i)
    {
        const CTableFile* source = table.GetSource(i);
        if (!source->m_bEnabled)
            continue;
        CStringArray read;
        if (!Reader() || !Reader()(source->GetFullPath(m_strModelDir), source->GetBracketPart(), read))
            return FALSE;
        rows.Append(read);
    }
    return TRUE;
}

void CQuorModelFile::SyncSubmodelTables()
{
    const CQuorModelFileTable* submods = FindTableLinear("SUBMODS");
    if (!submods)
        return;
    CStringArray rows, names;
    if (!ReadIndexTableRows(*submods, rows))
        return;
    for (int i = 0; i < rows.GetSize(); ++i)
        if (!rows[i].IsEmpty())
            names.Add(rows[i]);

    CStringArray present;
    // The walk runs backwards because DeleteAt(i) moves the later entries down by one; going
    // forwards, the entry after a deleted one would be skipped.
    for (int i = static_cast<int>(m_tables.GetSize()) - 1; i >= 0; --i)
    {
        CQuorModelFileTable* entry = m_tables[i];
        if (entry->m_nKind != TABLEKIND_SUBMODEL_TABLE)
            continue;
        if (Contains(names, entry->m_strName, false))
            present.Add(entry->m_strName);
        else
            m_tables.DeleteAt(i);
    }
    for (int i = 0; i < names.GetSize(); ++i)
    {
        // A name listed twice gets one entry.
        if (Contains(present, names[i], false))
            continue;
        m_tables.Add(new CQuorModelFileTable(names[i], TABLEKIND_SUBMODEL_TABLE));
        present.Add(names[i]);
    }
    SortTables();
}

void CQuorModelFile::SyncAssayTables()
{
    const CQuorModelFileTable* assayLib = FindTableLinear("ASSAYLIB");
    if (!assayLib)
        return;
    CStringArray rows, names;
    if (!ReadIndexTableRows(*assayLib, rows))
        return;
    // Names are cut to eight characters, so CRUDEOIL1 and CRUDEOIL2 both become CRUDEOIL. Unlike
    // the submodel names, empty rows stay in the list, so the fallback to ASSAYS applies only when
    // there are no rows at all.
    for (int i = 0; i < rows.GetSize(); ++i)
        names.Add(rows[i].GetLength() > 8 ? rows[i].Left(8) : rows[i]);
    if (names.GetSize() == 0)
        names.Add(CString("ASSAYS"));

    CStringArray present;
    for (int i = static_cast<int>(m_tables.GetSize()) - 1; i >= 0; --i)
    {
        CQuorModelFileTable* entry = m_tables[i];
        // ASSAYLIB can have the assay kind itself and is not among its own names, so without this
        // test the sync would delete the index table.
        if (entry->m_nKind != TABLEKIND_ASSAY || entry->m_strName.Compare("ASSAYLIB") == 0)
            continue;
        if (Contains(names, entry->m_strName, false))
            present.Add(entry->m_strName);
        else
            m_tables.DeleteAt(i);
    }

    m_assayTableNames.RemoveAll();
    m_nAssayNameSource = 0;
    bool anyEnabled = false;
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CString& name = names[i];
        // A name is listed once for each enabled source: a table with two enabled sources and one
        // disabled adds its name twice. An entry without enabled sources still sets the name
        // source to 1 but leaves anyEnabled false.
        if (const CQuorModelFileTable* entry = FindTableLinear(name))
        {
            int enabled = CountEnabledSources(*entry);
            for (int n = 0; n < enabled; ++n)
                m_assayTableNames.Add(name);
            if (enabled > 0)
                anyEnabled = true;
            m_nAssayNameSource = 1;
        }
        // One entry per name; an empty key names no table.
        if (!name.IsEmpty() && !Contains(present, name, true) && !FindTableLinear(name))
        {
            m_tables.Add(new CQuorModelFileTable(name, TABLEKIND_ASSAY));
            present.Add(name);
        }
    }

    // For a model database without enabled assay sources, the names collected above are dropped
    // and made from the assay ids instead: three ids give ASSAYS, ASSAY2 and ASSAY3.
    if (m_dbConnection.IsModelDatabase() && !anyEnabled)
    {
        m_nAssayNameSource = 2;
        m_assayTableNames.RemoveAll();
        for (int n = 1; n <= m_assayIds.GetSize(); ++n)
        {
            CString name("ASSAYS");
            if (n > 1)
                name.Format("%s%d", "ASSAY", n);
            m_assayTableNames.Add(name);
        }
    }
    SortTables();
}

// Compares source counts with those of the last refresh and asks each source whether it changed.
// ResetForLoad zeroes the counts, so the first refresh after a load sees any index table that has
// sources as changed.
BOOL CQuorModelFile::RefreshIndexTables()
{
    SortTables();
    bool changed = false;
    auto sourcesChanged = [this](const CQuorModelFileTable& table)
    {
        for (int i = 0; i < table.GetSourceCount(); ++i)
            if (table.GetSource(i)->HasChanged(m_strModelDir))
                return true;
        return false;
    };

    if (const CQuorModelFileTable* submods = FindTable("SUBMODS"))
    {
        if (submods->GetSourceCount() != m_nSubmodsSourceCount)
        {
            m_nSubmodsSourceCount = submods->GetSourceCount();
            changed = true;
        }
        if (changed || sourcesChanged(*submods))
        {
            changed = true;
            SyncSubmodelTables();
        }
    }
    if (const CQuorModelFileTable* assayLib = FindTable("ASSAYLIB"))
    {
        // A flag of its own, because changed may already be true from SUBMODS, which is no reason
        // to read the assay rows again.
        bool differs = assayLib->GetSourceCount() != m_nAssayLibSourceCount;
        if (differs)
            m_nAssayLibSourceCount = assayLib->GetSourceCount();
        if (differs || sourcesChanged(*assayLib))
        {
            changed = true;
            SyncAssayTables();
        }
    }
    // No entries are derived from MODELS here; a change in it is only reported through the return
    // value.
    if (const CQuorModelFileTable* models = FindTable("MODELS"))
    {
        if (models->GetSourceCount() != m_nModelsSourceCount)
        {
            m_nModelsSourceCount = models->GetSourceCount();
            changed = true;
        }
        if (sourcesChanged(*models))
            changed = true;
    }
    if (changed)
        SortTables();
    return changed;
}
