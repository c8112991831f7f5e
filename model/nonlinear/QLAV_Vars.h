// The model's nonlinear (successive linear programming) structure: counters,
// name lists and item arrays that the nonlinear model generation fills and the
// nonlinear solve driver stores in and reloads from its work files.
#pragma once

#include "model/nonlinear/SiInputValue.h"
#include "model/nonlinear/SiOutputValue.h"
#include "platform/afx/Array.h"
#include "platform/afx/Object.h"
#include "platform/afx/StringList.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

#include <string>
#include <unordered_map>

// An array that deletes its items when emptied with DeleteAll or destroyed.
template <class T>
class CQlavOwningArray : public CDestructableTypedPtrArray<CPtrArray, T*>
{
public:
    CQlavOwningArray() : CDestructableTypedPtrArray<CPtrArray, T*>(TRUE) {}
};

class CQLAV_Vars : public CObject
{
    DECLARE_SERIAL(CQLAV_Vars)

public:
    // The item arrays whose classes belong to the nonlinear subsystems: the
    // curves of the model database, the blend correlations of the solve
    // driver, the user and engine equations and the property calculations of
    // the generation. Each subsystem registers its item class, which loading
    // creates by its default constructor.
    enum ItemKind
    {
        ItemCurve = 0,
        ItemDorf,
        ItemUsrEqn,
        ItemZeqaEqn,
        ItemPCalc,
        ItemKindCount
    };
    static void SetItemClass(ItemKind kind, const CRuntimeClass* pClass);
    static const CRuntimeClass* GetItemClass(ItemKind kind);

    static constexpr int kNameListCount = 15;

    CQLAV_Vars();
    ~CQLAV_Vars() override;
    CQLAV_Vars(const CQLAV_Vars&) = delete;
    CQLAV_Vars& operator=(const CQLAV_Vars&) = delete;

    // Empties the set before it is rebuilt or reloaded. Periods and the
    // further value keep their values.
    void RemoveAll();

    // Stores or loads the set (loading empties it first). A count that is
    // negative, or items of a kind whose class nobody registered, throw a
    // CArchiveException.
    void Serialize(CArchive& ar) override;

    // Name list n, 1 to 15.
    CStringList& NameList(int n) { return m_nameLists[n - 1]; }
    const CStringList& NameList(int n) const { return m_nameLists[n - 1]; }
    CQlavOwningArray<CObject>& Items(ItemKind kind) { return m_items[kind]; }
    const CQlavOwningArray<CObject>& Items(ItemKind kind) const { return m_items[kind]; }

    int nGuess = 0;
    int nCalc = 0;
    int nGen = 0;
    int nDist = 0;
    int nView = 0;
    int nAdd = 0;
    int Periods = 0;
    int m_nReserved = 0; // neither stored nor emptied

    CStringList m_nameLists[kNameListCount];
    CQlavOwningArray<CSiInputValue> m_siInputValues1;
    CQlavOwningArray<CSiInputValue> m_siInputValues2;
    CQlavOwningArray<CSiOutputValue> m_siOutputValues1;
    CQlavOwningArray<CSiOutputValue> m_siOutputValues2;
    // The first is stored; the other four are work arrays.
    CQlavOwningArray<CSiInputValue> m_siInputWork[5];
    CArray<double, double> m_values;     // stored
    CArray<double, double> m_workValues; // not stored
    CQlavOwningArray<CObject> m_items[ItemKindCount];
    // Work data of the generator, not stored.
    std::unordered_map<std::string, int> m_workMap;
    CStringList m_workList;

    // The generator's trace line of the counters.
    CString FormatCounters() const;

private:
    void ResetWorkMap();
};
