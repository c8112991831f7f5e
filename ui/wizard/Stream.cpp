/*
 * Turns an occurrence's row type into its row-name prefix; the texts are indexed by the enum
 * value, so both must keep the same order.
 */
#include "ui/wizard/Stream.h"

IMPLEMENT_DYNAMIC(CStreamIntersection, CObject)
IMPLEMENT_DYNAMIC(CStream, CObject)

CString CStreamIntersection::GetRowTypeText() const
{
    static const char* const kTexts[] = {"", "WBAL", "VBAL", "RBAL", "CCAP", "UBAL", "EST"};
    if (m_nRowType < RowWBAL || m_nRowType > RowEST)
        return CString();
    return CString(kTexts[m_nRowType]);
}
