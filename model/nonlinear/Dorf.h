// Blend correlations (DORF): the correlations of the engine library that
// compute a blend's regulatory qualities from its other qualities. The
// model folder's DORFControl.dat names, per correlation, the qualities it
// computes and the blend rows that carry them; each quality of each blended
// stream becomes one CDorf, a nonlinearity of the nonlinear model, kept in
// the model's nonlinear-model lists (CQLAV_Vars::ItemDorf) and stored there.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <vector>

class CDorf : public CObject
{
    DECLARE_SERIAL(CDorf)

public:
    CDorf() = default;
    explicit CDorf(const CString& name) : m_strName(name) {}

    // Name, correlation number, order key and input names; the positions
    // belong to the solve and are not stored.
    void Serialize(CArchive& ar) override;
    static int CompareByName(const CDorf& a, const CDorf& b);
    static int CompareByOrder(const CDorf& a, const CDorf& b);

    CString m_strName; // "Q" + the E row without its "E": the stream's quality variable
    int m_nCorrelation = 0;
    int m_nOrder = 0;
    CStringArray m_Inputs; // input quality variables, in the library's order
    std::vector<int> m_InputPositions;
    std::vector<int> m_OutputPositions;
};

// The contents of DORFControl.dat for one local model's generation.
struct CDorfControlData
{
    int m_nHeader[30] = {};
    // N rows of six integers (N = header entry 13): correlation number, -,
    // end of the row's range in list B, -, -, order key. Empty until read.
    std::vector<int> m_table;
    bool m_hasTable = false;
    CStringArray m_ListA;
    CStringArray m_ListB; // quality codes
    CStringArray m_ERows; // "E" + quality (3) + stream (3) + period or plant suffix

    int RowCount() const { return m_nHeader[13]; }
    int Cell(int row, int column) const { return m_table[static_cast<std::size_t>(row) * 6 + column]; }
    void Release()
    {
        m_table.clear();
        m_hasTable = false;
    }
};

// Results of ReadDorfControlFile.
enum DorfControlResult : int
{
    DORFCONTROL_NONE = 0, // no file, or UseVenkMGOn is on
    DORFCONTROL_READ = 1,
    DORFCONTROL_FAILED = 2, // the file could not be read (a warning names it)
};

// Reads DORFControl.dat of the folder (found ignoring case) unless
// `venkMG` is set. Fixed fields: three header lines of 10-character
// integers at columns 11q, then the table (column by column, ten a line),
// list A and list B (twenty 4-character names a line) and the E rows (eight
// 9-character names a line, only those starting with "E" kept).
int ReadDorfControlFile(const CString& folder, bool venkMG, CDorfControlData& data);
// The code at `position` of a packed list of fixed-width codes, or blanks
// when the position is outside the list.
CString GetPackedCode(const CString& list, int position, int width);

// Registers CDorf as the blend-correlation item class of CQLAV_Vars.
void RegisterDorfItems();
