/*
 * Archives a keyed value and copies one into another member by member.
 */
#include "schedule/VRKTextValueObject.h"

using namespace vrk;

void CVRKTextValueObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strRow);
    Io(ar, m_strColumn);
    Io(ar, m_dValue);
    Io(ar, m_strText);
    CheckSchema(ar, nSchema, 0, "CVRKTextValueObject");
}

// m_arrObjects is not touched, so whatever this value's object list held before stays. A member
// added to the class has to be added here too.
void CVRKTextValueObject::CopyFrom(const CVRKTextValueObject& other)
{
    CopyVariants(m_arrVariants, other.m_arrVariants);
    m_strRow = other.m_strRow;
    m_strColumn = other.m_strColumn;
    m_dValue = other.m_dValue;
    m_strText = other.m_strText;
}
