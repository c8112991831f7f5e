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
    // The lists by what they hold (names in their global form, insertion
    // order). The trailer of the per-case table map refills the recursion
    // lists (4 and 8), the PCALC lists (6, 7, 9, 10), the kept rows (3) and
    // the matrix rows and linear columns (1 and 12).
    CStringList& NexfRowNames() { return NameList(1); }
    CStringList& GuessVariableNames() { return NameList(2); }
    CStringList& KeptRowNames() { return NameList(3); }
    CStringList& QualityVariableNames() { return NameList(4); }
    CStringList& NlpNewVariableNames() { return NameList(5); }
    CStringList& CalcVariableNames() { return NameList(6); }
    CStringList& PcalcSourceNames() { return NameList(7); }
    CStringList& QualityPartnerNames() { return NameList(8); }
    CStringList& GoBoundedColumns() { return NameList(11); }
    CStringList& NexfColumnNames() { return NameList(12); }
    CStringList& NonLinearityLabels() { return NameList(13); }
    CStringList& TemporarilyBoundedColumns() { return NameList(14); }
    // The simulation-interface definitions: the servers' input and output
    // sheets, the inputs the generation makes and the outputs it leaves
    // linear (made non-owning while the generation fills it with outputs of
    // the output list).
    CQlavOwningArray<CSiInputValue>& SiInputs() { return m_siInputValues1; }
    CQlavOwningArray<CSiOutputValue>& SiOutputs() { return m_siOutputValues1; }
    CQlavOwningArray<CSiOutputValue>& SiLinearOutputs() { return m_siOutputValues2; }
    CQlavOwningArray<CSiInputValue>& SiGeneratedInputs() { return m_siInputValues2; }
    // The rows' XSCALE factors (name = a row's global name), sorted by name.
    CQlavOwningArray<CSiInputValue>& RowScaleValues() { return m_siInputWork[0]; }
    // The global-optimality lower and upper quality limits.
    CQlavOwningArray<CSiInputValue>& GoLowerBounds() { return m_siInputWork[1]; }
    CQlavOwningArray<CSiInputValue>& GoUpperBounds() { return m_siInputWork[2]; }
    // Pairs (variable, the column whose solution value starts it) and the
    // start values of the nonlinear columns, for a linear initialisation.
    CQlavOwningArray<CSiInputValue>& LinearInitLinks() { return m_siInputWork[3]; }
    CQlavOwningArray<CSiInputValue>& LinearInitValues() { return m_siInputWork[4]; }

    CQlavOwningArray<CObject>& Items(ItemKind kind) { return m_items[kind]; }
    const CQlavOwningArray<CObject>& Items(ItemKind kind) const { return m_items[kind]; }

    int nGuess = 0;
    int nCalc = 0;
    int nGen = 0;
    int nDist = 0;
    int nView = 0;
    int nAdd = 0;
    int Periods = 0;
    // The residual value handed to simulation servers (0 when the lists are
    // made; nothing changes it).
    double Residual = 0.0;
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
