/*
 * Both the test and the append go through one linear search, so a list built with AddNameToList
 * alone holds no duplicates and keeps the order of arrival.
 */
#include "integration/assay/AssayNameLists.h"

namespace assay
{

int FindNameInList(CString name, const std::vector<CString>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool IsNameInList(CString name, const std::vector<CString>& list)
{
    return FindNameInList(name, list) >= 0;
}

bool AddNameToList(CString name, std::vector<CString>& list)
{
    if (IsNameInList(name, list))
        return false;
    list.push_back(name);
    return true;
}

} // namespace assay
