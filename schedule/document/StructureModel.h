// The schedule's model structure as the structure dialog edits it: a tree
// of screens, their units (with a screen text and modes) and tanks, each
// mode with its time slice, throughputs, mode switching variable, feeds and
// products; read from and written to MODEL.Txt in its fixed-prefix layout.
// Item kinds are the dialog's image indexes. The editing rules of the add
// commands and of the unit, mode, feed and product dialogs are here too;
// the window only shows the tree and asks.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSequence;
class CTransferLine;

enum class StructureKind : int
{
    Model = 0,
    Screen = 2,
    Unit = 4,
    Mode = 6,
    TimeSlice = 8,
    Throughput = 10,
    Tank = 12,
    JVariable = 14,
    Feeds = 16,
    Products = 18,
    Units = 20,
    Tanks = 22,
    Feed = 24,
    Product = 26,
    Throughputs = 28,
    UnitText = 30,
};

struct CStructureItem
{
    StructureKind kind = StructureKind::Model;
    CString text;
    bool expanded = false;
    CStructureItem* parent = nullptr;
    std::vector<std::unique_ptr<CStructureItem>> children;

    CStructureItem* Child(StructureKind k) const;
    int IndexInParent() const;
};

// A question of the reading (211, 372, 373): the text; TRUE for Yes.
using StructureQuestion = std::function<bool(const CString& text)>;

class CStructureModel
{
public:
    CStructureModel();

    CStructureItem* Root() { return m_root.get(); }
    const CStructureItem* Root() const { return m_root.get(); }
    // Inserts an item under the parent after the given child (null: last).
    CStructureItem* Insert(CStructureItem& parent, const CStructureItem* after, StructureKind kind,
                           const CString& text);
    // Deletes the item with everything below it (the root empties the tree).
    void Remove(CStructureItem* item);

    // Reads the file's text into a fresh tree. The time slices and J
    // variables are checked against the SEQUENCE codes; false when a
    // question answered Yes ends the editing.
    bool Read(const std::string& text, const std::vector<CString>& sequenceCodes, const StructureQuestion& ask);
    // The whole tree in the file's layout, ending with an empty line.
    std::string Write() const;

    // New model: the skeleton with one of each item.
    void NewModel();
    // The root's add: a screen "(empty)" with its two groups.
    CStructureItem* AddScreen();
    // A throughput "(empty)" in a Throughputs group, or after a throughput.
    CStructureItem* AddThroughput(CStructureItem& at);
    // A tank "VBAL???" or "WBAL???" in a Tanks group.
    CStructureItem* AddTank(CStructureItem& tanks, bool volumeBasis);
    // A unit of the unit dialog: code, type (0 blender, 1 submodel, 2
    // time-sliced, 3 transfer line) and the screen text found for it.
    CStructureItem* AddUnit(CStructureItem& units, const CString& code, int type, const CString& description,
                            const std::vector<CString>& sequenceCodes,
                            const std::vector<const CTransferLine*>& transferLines);
    // A mode of a unit: its text and, for a time-sliced unit, its time slice and J variable.
    CStructureItem* AddMode(CStructureItem& unit, const CString& modeText, const CString& timeSlice,
                            const CString& jVariable);
    CStructureItem* AddFeedOrProduct(CStructureItem& group, const CString& text);

private:
    std::unique_ptr<CStructureItem> m_root;
};

// The J variable of a time slice: the first SEQUENCE code with the same six
// first characters, its fifth character made "J"; empty when none.
CString GetTimeSliceJVariable(const std::vector<CString>& sequenceCodes, const CString& timeSlice);

// The unit dialog's candidates per type (0 blender, 1 submodel, 2 time
// sliced, 3 transfer line): each code under the first source that gives it,
// none that the screen's units take already.
struct CUnitCandidates
{
    std::vector<CString> lists[4];
    // The type whose list holds the code (0, 1, 3 first), else 2.
    int TypeOf(const CString& code) const;
};
CUnitCandidates GatherUnitCandidates(const CStructureItem& units, const CString& currentUnit,
                                     const std::vector<CString>& sequenceCodes, const std::vector<CString>& blncapRows,
                                     const std::vector<CString>& transferLines, const std::vector<CString>& submodRows);

// The mode dialog's time slices of the unit: its SEQUENCE codes not used by
// its other modes; with editedMode, the edited mode's own time slice in
// current (offered again).
std::vector<CString> OfferedTimeSlices(const CStructureItem& unit, const CString& editedMode,
                                       const std::vector<CString>& sequenceCodes, CString& current);

// The checks of the feed and product dialogs: 0 when the row and the vector
// are good, else the message to show (308 to 312).
UINT CheckFeedOrProduct(const CString& row, const CString& vector, bool volumeBasis,
                        const std::vector<CString>& volumeMaterials, bool product);

// MODEL.Txt of the folder, found in any case spelling ("MODEL.Txt" when there is none).
CString StructureFilePath(const CString& folder);
// The file's bytes; false when it cannot be read.
bool ReadStructureFile(const CString& path, std::string& text);
// Writes the structure whole under a temporary name and renames it over
// the file: when that fails the old file stays and error names the file
// and the reason.
bool SaveStructureFile(const CStructureModel& model, const CString& path, CString& error);

// ---- The model tables the editing dialogs offer from ----

// The row names of the open model's table, in row order; empty when the
// table is absent or cannot be read (statuses other than 1 are shown when
// bShowFailure is set).
std::vector<CString> ModelTableRowNames(const char* pszTable, bool bShowFailure);
// The TEXT of the code's row in SUBMODS, else in BLNCAP, else "(empty)".
CString GetUnitDescription(const CString& code);
// The SELL rows with a VOL value on a weight basis; none on a volume basis.
std::vector<CString> FillVolumeMaterials(bool volumeBasis);
