// The task wizard of the capacities, streams and utilities assistant: every
// stream, unit and utility of the model with the places it occurs (the crude
// tables, CAPS, ROWS, PINV, PCALC, the submodel tables, the purchase, sale
// and blending tables, the property guesses), and the save that writes the
// texts the planner changed into the TEXT column of every table concerned.
#pragma once

#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/Stream.h"

class CStreamWizard : public CQuorWizard
{
public:
    CStreamWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                  BOOL bReadOnly);

    BOOL CheckTables() override;

    // The pool letters POOLCHAR gives (set to its default when empty),
    // lengthened to 37 letters when it holds exactly 20.
    CString PoolLetters();
    void CollectCutStreams(const CString& strLetters);
    void CollectAssayCapacityRows();
    void CollectDistillationStreams();
    BOOL ReadCapsUnits(BOOL bReferenceOnly);
    BOOL ReadSubmodelStreams(BOOL bReferenceOnly);
    BOOL ReadPInvStreams(BOOL bReferenceOnly);
    // bExempt: a read-only PCALC does not make the wizard read-only.
    BOOL ReadPCalcStreams(BOOL bExempt);
    BOOL ReadRowsStreams(BOOL bReferenceOnly);
    void CollectUtilityStreams();
    void CollectTableStreams();
    // Writes the changed occurrence texts, table by table, into every
    // workbook that holds the table; TRUE when all were written.
    BOOL SaveStreamTexts();

    // The stream of that code in the list (appended when missing), with a
    // new occurrence; the occurrence.
    static CStreamIntersection* RecordOccurrence(CStreamArray& list, const CString& strCode, const CString& strText,
                                                 const CString& strTable, int nRowType);
    static int FindStream(const CStreamArray& list, const CString& strCode);

    BOOL m_bReadOnlyDocument;
    CStreamArray m_utilities;
    CStreamArray m_units;
    CStreamArray m_streams;
    CStringArray m_assayCapacityRows;
};

// -1, 0 or 1 as a's code is below, equal to or above b's (case-sensitive).
int CompareStreamNames(const CStream* a, const CStream* b);
