// The models of two read-only dialogs of the schedule: the stream qualities
// of the solution (dialog 290, one row per stream, and for the selected
// stream one row per quality with a value per period) and the information
// of one batch (dialog 249: its texts, switch boxes and the list of its
// feeds and yields, or of its blend recipe). The window draws them; nothing
// here changes the schedule.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CSchedDoc;
class CVRKBatchObject;
class CVRKModeObject;
class CVRKScaleObject;
class CVRKUnitObject;

// Dialog 290.
class CSxQualityInfoModel
{
public:
    // The streams of the document; the one named preselect is selected (the
    // first when preselect is empty, none when it names no stream).
    CSxQualityInfoModel(const CSchedDoc& doc, const CString& preselect = CString());

    struct Stream
    {
        CString tag;
        CString description;
    };
    const std::vector<Stream>& Streams() const { return m_streams; }
    int Selected() const { return m_nSelected; }
    void Select(int nRow) { m_nSelected = nRow; }
    // "Quality" and the period names.
    std::vector<CString> QualityColumns() const;
    // The selected stream's qualities: the name, then "%g" of each period's
    // value (empty for 1e30). No rows without a selection.
    std::vector<std::vector<CString>> QualityRows() const;

private:
    const CSchedDoc& m_doc;
    std::vector<Stream> m_streams;
    int m_nSelected = -1;
};

// Dialog 249.
class CBatchInfoModel
{
public:
    CBatchInfoModel(const CVRKUnitObject& unit, const CVRKBatchObject& batch, const CSchedDoc& doc);

    // The texts of controls 1038, 1045, 1234, 1046, 1039, 1040, 1044, 1041, 1042 and 1047.
    CString m_type, m_throughput, m_timeSlice, m_synchronization, m_from, m_to, m_days, m_amount, m_rate;
    CString m_mismatch;
    // The switch boxes 1309, 1306, 1307, 1308 and whether the first three are enabled.
    bool m_bStartBatch = false, m_bOverlapping = false, m_bLastBatch = false, m_bIdle = false;
    bool m_bSwitchesEnabled = true;
    // The list 1043: its column headings (right-aligned from m_nFirstRightColumn) and rows.
    bool m_bRecipe = false;
    std::vector<CString> m_columns;
    int m_nFirstRightColumn = 0;
    std::vector<std::vector<CString>> m_rows;
    // &Qualities (1320) is enabled.
    bool m_bQualities = false;

    // The mode's share of a scale object's tag in the batch's period.
    double GetModeShare(const CVRKScaleObject& scale) const;
    // A click on a switch box sets it back to the batch's value.
    void ResetSwitches();

private:
    void FillFeedYieldList();
    void FillRecipeList();

    const CVRKUnitObject& m_unit;
    const CVRKBatchObject& m_batch;
    const CSchedDoc& m_doc;
    const CVRKModeObject* m_pMode = nullptr;
    double m_dLength = 0.0;
};
