// The bridge's unified tags manager: for the unified tags id of a run, the
// extended tag of each matrix row or column name. The results export creates
// one for the solution file of a case when the run hands it a non-zero id,
// asks it for the reported name of every row and column, and destroys it.
//
// The tags themselves belong to the component that keeps them under the id;
// it makes itself known with SetUnifiedTagsFactory. Without one CreateInstance
// gives none and the export expands the tags itself.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>

class IUnifiedTagsManagerWrapper
{
public:
    // A new manager, or null when no source of unified tags is installed.
    static IUnifiedTagsManagerWrapper* CreateInstance();
    static void Destroy(IUnifiedTagsManagerWrapper* pManager);

    virtual ~IUnifiedTagsManagerWrapper() = default;

    // Hands the manager the run's unified tags id; FALSE when the id names
    // no set of tags.
    virtual BOOL SetUnifiedTagsId(int nId) = 0;
    // The extended tag of a matrix row or column name; empty when the set
    // has none for it.
    virtual CString GetTag(const CString& strMatrixName) = 0;
};

using UnifiedTagsFactory = std::function<std::unique_ptr<IUnifiedTagsManagerWrapper>()>;
// Installs the source of unified tags (an empty function removes it).
void SetUnifiedTagsFactory(UnifiedTagsFactory factory);
