// The crude allocation, pool and crude-cut reference tables (CRDALLOC, VPOOL,
// CRDCUTS), read on demand outside the engine.
#pragma once

#include "model/CrdAlloc.h"
#include "model/CrdCut.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/StringArray.h"
#include "util/OwningContainers.h"

class CQUOR32App;
class CQuorModelFile;

// Owning lists, looked up by name (case-sensitive).
class CCrdAllocList : public CDestructableTypedPtrArray<CPtrArray, CCrdAlloc*>
{
public:
    CCrdAllocList() : CDestructableTypedPtrArray<CPtrArray, CCrdAlloc*>(TRUE) {}
    CCrdAlloc* Find(const CString& strName) const;
};

class CCrdCutList : public CDestructableTypedPtrArray<CPtrArray, CCrdCut*>
{
public:
    // A list that does not own its cuts (bOwns FALSE) never deletes them.
    explicit CCrdCutList(BOOL bOwns = TRUE) : CDestructableTypedPtrArray<CPtrArray, CCrdCut*>(bOwns) {}
    int IndexOf(const CString& strName) const;
    BOOL OwnsElements() const { return m_bOwnsElements; }
};

// The application's crude allocations (m_crudeAllocations), made on first use.
CCrdAllocList& GetCrudeAllocations(CQUOR32App& app);

// Rebuilds the crude allocations from CRDALLOC of the main model.
BOOL ReadCrudeAllocations(CQUOR32App& app);
// TRUE when any crude unit lists the crude (exact text).
BOOL IsCrudeAllocated(CQUOR32App& app, const CString& strCrude);
BOOL IsCrudeAllocated(const CCrdAllocList& allocations, const CString& strCrude);
// Adds the pools of the model's VPOOL to the list (each text once).
BOOL ReadPoolNames(const CQuorModelFile& model, CStringArray& poolNames);
// Adds the pools of the model's VPOOL to the extended-tag processor's pool-name list.
BOOL ReadPoolNames(const CQuorModelFile& model);
// Adds or completes the cuts of CRDCUTS (of every local model for a global model).
BOOL LoadCrudeCutDefinitions(CQUOR32App& app, CCrdCutList& cuts, const CQuorModelFile& model);
// Adds the crude-unit names of CRDCUTS to the list.
BOOL ReadCrudeCutsTable(CQUOR32App& app, const CQuorModelFile* pModel, CStringArray& names);
