/*
 * Stores and loads the equation rows through CArchive and registers the two derived row classes
 * with CQLAV_Vars. Registration runs during static initialization, through the initializer of
 * registered. Loading reads the fields in exactly the order of storing, so both branches must
 * change together.
 */
#include "model/nonlinear/VenkEqn.h"

#include "model/nonlinear/QLAV_Vars.h"
#include "platform/afx/Archive.h"

IMPLEMENT_SERIAL(CVenkEqn, CObject, 1)
IMPLEMENT_SERIAL(CUsrEqn, CVenkEqn, 1)
IMPLEMENT_SERIAL(CZeqaEqn, CVenkEqn, 1)

namespace
{

void SerializeNames(CArchive& ar, CStringArray& names)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(names.GetSize());
        for (int i = 0; i < names.GetSize(); ++i)
            ar << names[i];
        return;
    }
    // A negative count is refused before the list is emptied; zero leaves an empty list.
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    names.RemoveAll();
    for (int i = 0; i < count; ++i)
    {
        CString name;
        ar >> name;
        names.Add(name);
    }
}

// Loading an archive needs the class before any generation ran.
const bool registered = (RegisterVenkEquationItems(), true);

} // namespace

void CVenkEqn::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strEquation << m_strName << m_nIndex << m_nEndIndex;
    else
        ar >> m_strEquation >> m_strName >> m_nIndex >> m_nEndIndex;
    SerializeNames(ar, m_VariableNames);
    SerializeNames(ar, m_ColumnNames);
}

void CZeqaEqn::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nPeriod;
    else
        ar >> m_nPeriod;
    CVenkEqn::Serialize(ar);
}

int CVenkEqn::Compare(const CVenkEqn& a, const CVenkEqn& b)
{
    // Byte order of the row names, reduced to -1, 0 or 1 because compare may return other
    // magnitudes.
    const int c = a.m_strName.str().compare(b.m_strName.str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void RegisterVenkEquationItems()
{
    (void)registered;
    CQLAV_Vars::SetItemClass(CQLAV_Vars::ItemUsrEqn, RUNTIME_CLASS(CUsrEqn));
    CQLAV_Vars::SetItemClass(CQLAV_Vars::ItemZeqaEqn, RUNTIME_CLASS(CZeqaEqn));
}
