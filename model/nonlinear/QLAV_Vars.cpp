#include "model/nonlinear/QLAV_Vars.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"

IMPLEMENT_SERIAL(CQLAV_Vars, CObject, 1)

namespace
{
const CRuntimeClass* g_itemClasses[CQLAV_Vars::ItemKindCount] = {};

int ReadCount(CArchive& ar)
{
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return nCount;
}

void SerializeNames(CArchive& ar, CStringList& names)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(names.GetCount());
        for (POSITION pos = names.GetHeadPosition(); pos;)
            ar << names.GetNext(pos);
        return;
    }
    const int nCount = ReadCount(ar);
    for (int i = 0; i < nCount; ++i)
    {
        CString name;
        ar >> name;
        names.AddTail(name);
    }
}

template <class T>
void SerializeValues(CArchive& ar, CQlavOwningArray<T>& items)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(items.GetSize());
        for (int i = 0; i < items.GetSize(); ++i)
            items[i]->Serialize(ar);
        return;
    }
    const int nCount = ReadCount(ar);
    for (int i = 0; i < nCount; ++i)
    {
        auto item = std::make_unique<T>();
        item->Serialize(ar);
        items.Add(item.release());
    }
}

void SerializeItems(CArchive& ar, CQlavOwningArray<CObject>& items, CQLAV_Vars::ItemKind kind)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(items.GetSize());
        for (int i = 0; i < items.GetSize(); ++i)
            items[i]->Serialize(ar);
        return;
    }
    const int nCount = ReadCount(ar);
    if (nCount == 0)
        return;
    const CRuntimeClass* pClass = CQLAV_Vars::GetItemClass(kind);
    if (!pClass)
        AfxThrowArchiveException(CArchiveException::badClass);
    for (int i = 0; i < nCount; ++i)
    {
        std::unique_ptr<CObject> item(pClass->CreateObject());
        if (!item)
            AfxThrowArchiveException(CArchiveException::badClass);
        item->Serialize(ar);
        items.Add(item.release());
    }
}
} // namespace

void CQLAV_Vars::SetItemClass(ItemKind kind, const CRuntimeClass* pClass)
{
    g_itemClasses[kind] = pClass;
}

const CRuntimeClass* CQLAV_Vars::GetItemClass(ItemKind kind)
{
    return g_itemClasses[kind];
}

CQLAV_Vars::CQLAV_Vars()
{
    ResetWorkMap();
}

CQLAV_Vars::~CQLAV_Vars()
{
    RemoveAll();
}

void CQLAV_Vars::ResetWorkMap()
{
    m_workMap = std::unordered_map<std::string, int>(8);
    m_workMap.max_load_factor(1.0f);
}

void CQLAV_Vars::RemoveAll()
{
    nGuess = nCalc = nGen = nDist = nView = nAdd = 0;
    for (CStringList& names : m_nameLists)
        names.RemoveAll();
    m_siInputValues1.DeleteAll();
    m_siInputValues2.DeleteAll();
    m_siOutputValues1.DeleteAll();
    m_siOutputValues2.DeleteAll();
    // The generation may have made it a list of the output list's records.
    m_siOutputValues2.m_bOwnsElements = TRUE;
    for (auto& work : m_siInputWork)
        work.DeleteAll();
    m_values.RemoveAll();
    m_workValues.RemoveAll();
    for (auto& items : m_items)
        items.DeleteAll();
    ResetWorkMap();
    m_workList.RemoveAll();
}

void CQLAV_Vars::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << nGuess << nCalc << nGen << nDist << nView << nAdd << Periods;
    else
    {
        RemoveAll();
        ar >> nGuess >> nCalc >> nGen >> nDist >> nView >> nAdd >> Periods;
    }
    // Lists 1 to 12, then 14, 13 and 15.
    for (int n = 1; n <= 12; ++n)
        SerializeNames(ar, NameList(n));
    SerializeNames(ar, NameList(14));
    SerializeNames(ar, NameList(13));
    SerializeNames(ar, NameList(15));

    SerializeValues(ar, m_siInputValues1);
    SerializeValues(ar, m_siOutputValues1);
    SerializeValues(ar, m_siOutputValues2);
    SerializeValues(ar, m_siInputValues2);
    for (int kind = 0; kind < ItemKindCount; ++kind)
        SerializeItems(ar, m_items[kind], static_cast<ItemKind>(kind));

    if (ar.IsStoring())
    {
        ar << static_cast<int>(m_values.GetSize());
        for (int i = 0; i < m_values.GetSize(); ++i)
            ar << m_values[i];
    }
    else
    {
        const int nCount = ReadCount(ar);
        for (int i = 0; i < nCount; ++i)
        {
            double value = 0.0;
            ar >> value;
            m_values.Add(value);
        }
    }
    SerializeValues(ar, m_siInputWork[0]);
}

CString CQLAV_Vars::FormatCounters() const
{
    CString text;
    text.Format("\n nGuess = %d, nCalc = %d, nGen = %d, nDist = %d, nView = %d, nAdd = %d, Periods = %d\n\n", nGuess,
                nCalc, nGen, nDist, nView, nAdd, Periods);
    return text;
}
