/*
 * Frees the heap value a CDBVariant owns, chosen by its type tag, and returns it to null.
 */
#include "platform/db/DBVariant.h"

void CDBVariant::Clear()
{
    switch (m_dwType)
    {
    case DBVT_DATE: delete m_pdate; break;
    case DBVT_STRING:
    case DBVT_ASTRING:
    case DBVT_WSTRING: delete m_pstring; break;
    case DBVT_BINARY: delete m_pbinary; break;
    default: break;
    }
    // With the tag back at null, a second Clear, such as the destructor's, deletes nothing.
    m_dwType = DBVT_NULL;
    m_dblVal = 0;
}
