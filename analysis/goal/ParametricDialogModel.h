// What the parametric analysis dialog edits, without its window: the case
// to analyse (the base entry, then each assembled case of the model, or a
// typed number), the stored nonlinear solution to start from ("<None>" or
// the numbers of the model folder's VENK_Solution.NNN files), whether the
// matrix is generated first, whether each solve is written to the
// database, whether each step's solution is kept as a file, and a comment.
// Store writes the settings; nothing is written before it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <utility>
#include <vector>

class CQuorModelFile;

// The model's own cases as the run assembles them (empty cases left out):
// number and title, by number.
std::vector<std::pair<int, CString>> ModelCaseTitles(const CQuorModelFile& model);
// The numbers of the model folder's stored nonlinear solutions
// VENK_Solution.NNN (NNN a whole number above 0), ascending and unique.
std::vector<int> VenkSolutionNumbers(const CQuorModelFile& model);
// The entries of an analysis dialog's case box: the base entry "000  Base
// Model (No Case)", then "NNN  title" of each of the model's cases; `index`
// gets the entry of case `selected` (0, the base entry, when none is).
std::vector<CString> AnalysisCaseEntries(const CQuorModelFile& model, int selected, int& index);
// The entries of its solution box: "<None>", then the stored solutions'
// numbers; `index` gets the entry of solution `selected` (0 when none is).
std::vector<CString> AnalysisSolutionEntries(const CQuorModelFile& model, int selected, int& index);

class CParametricDialogModel
{
public:
    void Load(const CQuorModelFile& model);
    // The case number and title of a case text: its first three characters
    // read as a number (0 when they are none), the title after the fifth.
    static void ParseCase(const CString& text, int& number, CString& title);
    void Store(CQuorModelFile& model, CString& caseTitle, CString& comment) const;

    std::vector<CString> m_cases;     // "NNN  title"
    std::vector<CString> m_solutions; // "<None>", then the numbers
    CString m_strCase;                // the case box's text
    int m_nSolution = 0;              // index into m_solutions
    bool m_bGenerate = false;
    bool m_bWriteDatabase = false;
    bool m_bWriteKwr = false;
    CString m_strComment;
};
