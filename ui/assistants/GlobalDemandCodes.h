// The codes of new global rows, without the dialogs: the material and
// market entries the New Product Demand and New Product Demand Allocation
// dialogs offer, the code their choices build, and the checks of OK.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CGlobalSDWizard;

// Per local SELL row (its code replaced by the global tag LOCTAGS gives it,
// cut to three characters), each material once: "MAT  text".
std::vector<CString> DemandMaterialEntries(const CGlobalSDWizard& wizard);
// Per market "M  text"; per local model "P  text".
std::vector<CString> DemandMarketEntries(const CGlobalSDWizard& wizard);
std::vector<CString> DemandPlantEntries(const CGlobalSDWizard& wizard);

// A DEMAND code: the material ("???" when none) and the market ("?").
CString NewDemandCode(const CString& strMaterialEntry, const CString& strMarketEntry);
// The material's text of its entry (from the sixth character on).
CString MaterialEntryText(const CString& strMaterialEntry);
// A DEMALLOC code: material ("..." for every saleable product), market, the
// plants' characters, "?" appended while it is shorter than five.
CString NewDemAllocCode(const CString& strMaterialEntry, const CString& strMarketEntry,
                        const std::vector<CString>& plantEntries);

// 0 when OK may close, else the message to show (the code named in it).
UINT CheckNewDemand(const CGlobalSDWizard& wizard, const CString& strMaterialEntry, const CString& strMarketEntry,
                    const CString& strCode);
UINT CheckNewDemAlloc(const CGlobalSDWizard& wizard, const CString& strMaterialEntry, const CString& strMarketEntry,
                      int nPlants, const CString& strCode);
// Whether nMoving more plants fit beside nSelected (four at most).
BOOL PlantsFit(int nSelected, int nMoving);
