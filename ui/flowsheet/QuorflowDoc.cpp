/*
 * Reads a flowsheet data file into two full lists, nodes and paths, and derives from them the
 * displayed lists that the views draw. OnOpenDocument sets the order: options, period, file kind,
 * data, layout file, then BuildFlowsheet. In the full lists an object's id equals its position,
 * while m_displayedNode and m_displayedPath translate ids into displayed positions, with groups
 * collapsed to one entry. BuildFlowsheet can run again at any time, because it derives everything
 * from the full lists. The free functions at the end split a period off a file name, list the
 * flowsheets in a file and pass node commands on to the main window.
 */
#include "ui/flowsheet/QuorflowDoc.h"

#include "appcore/NotAvailable.h"
#include "resources/CommandIds.h"
#include "appcore/RunLog.h"
#include "formats/FixedFields.h"
#include "ui/flowsheet/FlowsheetLayoutFile.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace
{

FlowsheetPeriodChooser& PeriodChooser()
{
    // A static inside the function is created on first use, so the chooser can be set from any
    // start-up code regardless of the order in which source files are initialised.
    static FlowsheetPeriodChooser chooser;
    return chooser;
}

std::string Key(const CString& text)
{
    return text.str();
}

CString Trimmed(const CString& text)
{
    CString t = text;
    t.TrimRight();
    return t;
}

// "%10.1f" with the user's decimal separator in place of the point.
CString TankNumber(double value)
{
    char text[64];
    // 1234.56 becomes four blanks and 1234.6, ten characters in all, so that figures below each
    // other line up.
    std::snprintf(text, sizeof text, "%10.1f", value);
    for (char* c = text; *c; ++c)
        if (*c == '.')
            *c = GetNumberDecimalSeparator();
    return text;
}

// Hands the parsed records to the document, numbering nodes and paths in
// file order.
class DocumentSink : public formats::IFlowsheetRecordSink
{
public:
    explicit DocumentSink(CQuorflowDoc& document) : m_doc(document) {}

    void OnHeader(const formats::FlowsheetHeader& header) override
    {
        // Set as soon as the header arrives, because AppendTankRows reads this flag while the tank
        // records are still coming in.
        CFlowsheetOptions& o = *m_doc.Options();
        o.m_bModelFlowsheet = header.IsModelFlowsheet();
    }
    // Only the period asked for supplies description, length and unit. The two flags let
    // ReadWithLayout tell a file without periods from one that lacks this period.
    void OnPeriod(const formats::FlowsheetPeriodRecord& r) override
    {
        m_bHasPeriods = true;
        if (r.letter != m_doc.m_chPeriod)
            return;
        m_bPeriodFound = true;
        m_strPeriodText += r.description.c_str();
        m_doc.Options()->m_dPeriodLength = r.length;
        m_doc.Options()->m_strPeriodUnit = r.unit.c_str();
    }
    void OnNode(const formats::FlowsheetNodeRecord& r) override
    {
        // The id is the position the node is about to take. The displayed index tables are
        // addressed by GetId, so the two must stay equal.
        const int id = static_cast<int>(m_doc.m_arrAllNodes.size());
        const CString tag(r.tag.c_str()), text(r.description.c_str());
        const BOOL hidden = r.hidden, inGroup = r.inGroup;
        std::unique_ptr<CNodeObject> node;
        // A purchase only sends streams out and a sale only takes them in, hence the output and
        // input classes. A new record kind needs a case here, because AppendNode dereferences the
        // node.
        switch (r.kind)
        {
        case formats::FlowsheetNodeKind::Purchases:
            node = std::make_unique<COutputSMObject>(id, tag, text, r.unitKind, hidden, inGroup, r.groupId,
                                                     r.gridColumn, r.gridRow);
            break;
        case formats::FlowsheetNodeKind::Sales:
            node = std::make_unique<CInputSMObject>(id, tag, text, r.unitKind, hidden, inGroup, r.groupId, r.gridColumn,
                                                    r.gridRow);
            break;
        case formats::FlowsheetNodeKind::Blender:
            node = std::make_unique<CInputSingleOutputSMObject>(id, tag, text, r.unitKind, hidden, inGroup, r.groupId,
                                                                r.gridColumn, r.gridRow);
            break;
        case formats::FlowsheetNodeKind::Process:
            node = std::make_unique<CInputOutputSMObject>(id, tag, text, r.unitKind, hidden, inGroup, r.groupId,
                                                          r.gridColumn, r.gridRow);
            break;
        }
        m_doc.AppendNode(std::move(node));
    }
    void OnTank(const formats::FlowsheetTankRecord& r) override
    {
        const int id = static_cast<int>(m_doc.m_arrAllNodes.size());
        auto tank = std::make_unique<CPFTankObject>(id, CString(r.tag.c_str()), CString(r.description.c_str()),
                                                    r.capacity, r.opening, r.closing, r.heel,
                                                    CString(r.service.c_str()), 0, FALSE, FALSE, -1, -1, -1);
        // The rows are written from the tank before the move, which leaves the local pointer
        // empty.
        m_doc.AppendTankRows(*tank);
        m_doc.AppendNode(std::move(tank));
    }
    void OnStream(const formats::FlowsheetStreamRecord& r) override
    {
        // As with nodes, the id must equal the position in the full path list.
        const int id = static_cast<int>(m_doc.m_arrAllPaths.size());
        const CString tag(r.tag.c_str()), text(r.description.c_str());
        if (r.utility)
            m_doc.AppendPath(std::make_unique<CUtilStreamObject>(id, tag, text, CString(), FALSE, FALSE, -1, TRUE));
        else
            m_doc.AppendPath(std::make_unique<CPFStreamObject>(id, tag, text, CString(r.unit.c_str()), FALSE, FALSE, -1,
                                                               r.volumeBasis));
    }
    void OnRow(const formats::FlowsheetRowRecord& r) override
    {
        m_doc.AppendRow(CString(r.line.c_str()), m_doc.TagWidth());
    }
    void OnLink(const formats::FlowsheetLinkRecord& r) override
    {
        // A link with an unknown end does not stop the reading. It is counted, and ReadWithLayout
        // reports the number once at the end.
        if (!m_doc.AddLink(CString(r.stream.c_str()), CString(r.from.c_str()), CString(r.to.c_str()), r.fromRate,
                           r.toRate))
            ++m_doc.m_nUnknownLinks;
    }
    void OnProperty(const formats::FlowsheetPropertyRecord& r) override
    {
        // The vtw value goes onto the stream itself, where rate formatting picks it up, and so
        // does not appear among the properties a user can label or colour by.
        if (r.code == "vtw")
            m_doc.SetStreamVtw(CString(r.stream.c_str()), r.value);
        else
            m_doc.AddStreamProperty(CString(r.stream.c_str()), CString(r.code.c_str()), r.value, r.recursed,
                                    r.atSpecification);
    }

    bool m_bHasPeriods = false;
    bool m_bPeriodFound = false;
    CString m_strPeriodText;

private:
    CQuorflowDoc& m_doc;
};

// Looks the tag up: exactly first, then by the first object whose trimmed
// tag, or the trimmed first 3 or 4 characters of it, equals the trimmed tag.
template <class Objects>
int FindByTag(const Objects& objects, const std::unordered_map<std::string, int>& exact, const CString& tag)
{
    // The map gives the first object with exactly this tag, trailing blanks included. Only a miss
    // pays for the search below.
    const auto it = exact.find(Key(tag));
    if (it != exact.end())
        return it->second;
    // A wanted tag of up to four characters may match just the start of a longer one: FCC1 finds
    // an object tagged FCC1-A. A longer tag has to match in full. When several objects fit, the
    // first in file order wins.
    const CString wanted = Trimmed(tag);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const CString& own = objects[i]->GetTag();
        if (Trimmed(own) == wanted || Trimmed(own.Left(3)) == wanted || Trimmed(own.Left(4)) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

CQuorflowDoc::CQuorflowDoc(std::unique_ptr<CQuorflowReadQuorData> reader) : m_pReader(std::move(reader))
{
    // A document without a reader of its own reads the short layout, so m_pReader can be used
    // without a null check from here on.
    if (!m_pReader)
        m_pReader = std::make_unique<CQuorflowReadQuorDataShort>();
}

CQuorflowDoc::~CQuorflowDoc()
{
    FreeGroups();
}

// The wide tags of 24 characters occur only in extended, non-periodic files. The answer depends on
// the periodic flag, so DetectPeriodicFile has to run before any rows are appended.
int CQuorflowDoc::TagWidth() const
{
    return m_pReader->IsExtended() && !(m_pOptions && m_pOptions->m_bPeriodic) ? 24 : 8;
}

// Gives each opening fresh records. Only the layout file switches and the fonts are loaded here;
// the remaining options come later, from the layout file or the settings store, in ReadLayoutFile.
void CQuorflowDoc::CreateOptions()
{
    m_pOptions = std::make_unique<CFlowsheetOptions>();
    m_pPrintingOptions = std::make_unique<CPrintingOptions>();
    LoadFlxSettings(*m_pOptions);
    LoadFlowsheetFonts();
}

void CQuorflowDoc::LoadFlowsheetFonts()
{
    const FlowsheetFontTexts fonts = LoadFlowsheetFontTexts();
    m_bAutoFontSizing = fonts.automaticSizing;
    for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
        m_strFontSpecs[i] = fonts.texts[i];
}

void CQuorflowDoc::FreeOptions()
{
    m_pOptions.reset();
    m_pPrintingOptions.reset();
    // Mode 0 marks the document as not laid out, which the node view's print job respects by
    // leaving it unchanged.
    m_nLayoutMode = 0;
}

// Empties the displayed lists before the group objects, because those lists hold plain pointers to
// them. The nodes and paths read from the file are owned by the full lists and stay.
void CQuorflowDoc::FreeGroups()
{
    m_arrNodes.clear();
    m_arrPaths.clear();
    m_groupNodes.clear();
    m_groupPaths.clear();
}

void CQuorflowDoc::AppendNode(std::unique_ptr<CNodeObject> node)
{
    // The position is recorded before the push, when the size is still the new node's index, and
    // the tag is read before the move. emplace keeps an existing entry, so of two nodes with the
    // same tag the first one is found.
    m_nodeByTag.emplace(Key(node->GetTag()), static_cast<int>(m_arrAllNodes.size()));
    m_arrAllNodes.push_back(std::move(node));
}

void CQuorflowDoc::AppendPath(std::unique_ptr<CPathObject> path)
{
    // Follows the same order as AppendNode, with the same rule for duplicate tags.
    m_pathByTag.emplace(Key(path->GetTag()), static_cast<int>(m_arrAllPaths.size()));
    m_arrAllPaths.push_back(std::move(path));
}

int CQuorflowDoc::FindNodeByTag(const CString& tag) const
{
    return FindByTag(m_arrAllNodes, m_nodeByTag, tag);
}

int CQuorflowDoc::FindPathByTag(const CString& tag) const
{
    return FindByTag(m_arrAllPaths, m_pathByTag, tag);
}

// Writes a tank's data as text rows that begin with its tag. Periodic flowsheets stop after the
// closing volume. Others add the net change and its rate, except model flowsheets, which have no
// closing volume to show. The options' periodic and model flags must already be set.
void CQuorflowDoc::AppendTankRows(const CPFTankObject& tank)
{
    const CString& tag = tank.GetTag();
    const int width = TagWidth();
    const CFlowsheetOptions& o = *m_pOptions;
    if (o.m_bPeriodic)
    {
        AppendRow(tag + " Tank Service:" + CString(' ', 14) + tank.m_strService, width);
        AppendRow(tag + " Tank Capacity:" + CString(' ', 7) + TankNumber(tank.m_dCapacity), width);
        AppendRow(tag + " Tank Heel:" + CString(' ', 11) + TankNumber(tank.m_dHeel), width);
        AppendRow(tag + " Tank Opening Volume: " + TankNumber(tank.m_dOpeningVolume), width);
        AppendRow(tag + " Tank Closing Volume: " + TankNumber(tank.m_dClosingVolume), width);
        return;
    }
    AppendRow(tag + " Tank Service:" + CString(' ', 15) + tank.m_strService, width);
    AppendRow(tag + " Tank Capacity:" + CString(' ', 7) + TankNumber(tank.m_dCapacity), width);
    AppendRow(tag + " Tank Heel:" + CString(' ', 11) + TankNumber(tank.m_dHeel), width);
    AppendRow(tag + " Tank Opening Volume: " + TankNumber(tank.m_dOpeningVolume), width);
    if (o.m_bModelFlowsheet)
    {
        AppendRow(tag + " Tank Closing Volume: <unavailable>", width);
        return;
    }
    AppendRow(tag + " Tank Closing Volume: " + TankNumber(tank.m_dClosingVolume), width);
    // Opening 100 and closing 160 give a change of 60, and with a period length of 30 a rate of
    // 2.0 per unit. A falling level gives negative figures.
    const double change = tank.m_dClosingVolume - tank.m_dOpeningVolume;
    AppendRow(tag + " Net Volume Change:" + CString(' ', 3) + TankNumber(change), width);
    // A file without a period length has no rate of change to show (the
    // division would give an infinite or undefined figure).
    AppendRow(tag + " Net Volume Change/" + o.m_strPeriodUnit +
                  (o.m_dPeriodLength != 0 ? TankNumber(change / o.m_dPeriodLength) : CString(" <unavailable>")),
              width);
}

BOOL CQuorflowDoc::AddLink(const CString& pathTag, const CString& fromTag, const CString& toTag, double fromRate,
                           double toRate)
{
    // All three tags are looked up before anything is stored, so a failed link leaves no
    // half-entered rates behind.
    const int path = FindPathByTag(pathTag);
    const int from = FindNodeByTag(fromTag);
    const int to = FindNodeByTag(toTag);
    if (path < 0 || from < 0 || to < 0)
        return FALSE;
    const float fromF = formats::ToNearestFloat(fromRate), toF = formats::ToNearestFloat(toRate);
    const bool periodic = m_pOptions && m_pOptions->m_bPeriodic;
    CNodeObject& fromNode = *m_arrAllNodes[from];
    CNodeObject& toNode = *m_arrAllNodes[to];
    // Outside periodic flowsheets a tank keeps the rates of both ends of the link as two entries,
    // and SumPort adds them all for tanks. Rates of 30 at the source and 20 at the target give a
    // source tank the entries 20 and 30, together 50. Other nodes get just their own end's rate.
    if (fromNode.GetTypeCode() == FS_TANK && !periodic)
        fromNode.m_aOutflows.emplace_back(path, toF);
    fromNode.m_aOutflows.emplace_back(path, fromF);
    if (toNode.GetTypeCode() == FS_TANK && !periodic)
        toNode.m_aInflows.emplace_back(path, fromF);
    toNode.m_aInflows.emplace_back(path, toF);
    // The link itself is kept at its source only, with positions in the full lists. BuildNodeLinks
    // translates them into displayed positions, so grouping can change without reading the file
    // again.
    fromNode.m_aReadLinks.emplace_back(to, path, fromF, toF);
    return TRUE;
}

void CQuorflowDoc::AddStreamProperty(const CString& pathTag, const CString& code, double value, BOOL recursed,
                                     BOOL atSpecification)
{
    // A property of a stream the file does not list is passed over; unlike links, these are not
    // counted.
    const int path = FindPathByTag(pathTag);
    if (path >= 0)
        m_arrAllPaths[path]->m_aProperties.emplace_back(code, formats::ToNearestFloat(value), recursed,
                                                        atSpecification);
}

void CQuorflowDoc::SetStreamVtw(const CString& pathTag, double value)
{
    const int path = FindPathByTag(pathTag);
    if (path >= 0)
        m_arrAllPaths[path]->SetVtw(formats::ToNearestFloat(value));
}

BOOL CQuorflowDoc::ReadDataHeader(const formats::FlowsheetHeader& header, formats::FlowsheetReadStatus status,
                                  const CString& path)
{
    // The status comes first: after a failed read the options keep their values and the window
    // title stays unchanged.
    if (status != formats::FlowsheetReadStatus::Ok)
    {
        ShowWarning(formats::FlowsheetReadMessage(status, header, path));
        return FALSE;
    }
    CFlowsheetOptions& o = *m_pOptions;
    o.m_strCompany = header.company.c_str();
    o.m_strModelName = header.model.c_str();
    o.m_strTitle = header.title.c_str();
    o.m_bModelFlowsheet = header.IsModelFlowsheet();
    o.m_strVolumeUnit = header.volumeUnit.c_str();
    o.m_strWeightUnit = header.weightUnit.c_str();
    o.m_strDate = header.date.c_str();
    m_strWindowTitle = "Flowsheet: " + o.m_strModelName;
    // The title of a periodic flowsheet names its period, so that windows of the same model can be
    // told apart.
    if (header.IsPeriodic())
        m_strWindowTitle += " at " + o.m_strTitle;
    return TRUE;
}

BOOL CQuorflowDoc::ReadWithLayout(const CString& path, formats::FlowsheetLayout layout)
{
    std::string text;
    CString error;
    if (!formats::ReadWholeFile(path, text, error))
    {
        ShowWarning(formats::FlowsheetReadMessage(formats::FlowsheetReadStatus::Unreadable, {}, path) + "\n" + error);
        return FALSE;
    }
    DocumentSink sink(*this);
    formats::FlowsheetHeader header;
    // The sink counts into this member, so it must be zero before the parse starts.
    m_nUnknownLinks = 0;
    const formats::FlowsheetReadStatus status = formats::ParseFlowsheetText(text, layout, m_chPeriod, header, sink);
    if (!ReadDataHeader(header, status, path))
        return FALSE;
    // A blank period means none was asked for. A file that lists no periods at all is accepted
    // whatever the letter; only a list without the requested letter is refused.
    if (m_chPeriod != ' ' && sink.m_bHasPeriods && !sink.m_bPeriodFound)
    {
        ShowWarning("The flowsheet data file " + path + " has no period " + CString(m_chPeriod, 1) + ".");
        return FALSE;
    }
    // Appended after ReadDataHeader, which assigns the title anew and would drop the period text.
    m_strWindowTitle += sink.m_strPeriodText;
    if (m_nUnknownLinks > 0)
    {
        char count[16];
        std::snprintf(count, sizeof count, "%d", m_nUnknownLinks);
        WriteRunMessage(CString("Flowsheet ") + path + ": " + count +
                            " link(s) name a stream or node the file does not list; they are not drawn.",
                        RUNMSG_WARNING);
    }
    return TRUE;
}

BOOL CQuorflowDoc::ReadPeriodicDataFile(const CString& path)
{
    return ReadWithLayout(path, formats::FlowsheetLayout::Periodic);
}

// Must run before the records are read, because tag widths, tank rows and link rates all depend on
// the flag. An unreadable file leaves the flag as it was, and the read that follows shows the
// warning.
void CQuorflowDoc::DetectPeriodicFile(const CString& path)
{
    std::string text;
    CString error;
    if (formats::ReadWholeFile(path, text, error))
        m_pOptions->m_bPeriodic = formats::IsPeriodicFlowsheetText(text);
}

BOOL CQuorflowReadQuorData::ReadDataFile(const CString& path, CQuorflowDoc& document)
{
    return document.ReadWithLayout(path,
                                   IsExtended() ? formats::FlowsheetLayout::Extended : formats::FlowsheetLayout::Short);
}

// Tries the layout file and falls back to the settings store. FALSE tells OnOpenDocument to apply
// its own defaults for zoom, groups and colours.
BOOL CQuorflowReadQuorData::ReadLayoutFile(CQuorflowDoc& document)
{
    // Set even when no such file exists, because SaveLayoutFile writes to this path on closing.
    document.m_strLayoutFilePath = FlowsheetLayoutPath(document.m_strDataFilePath);
    std::string text;
    CString error;
    FlowsheetLayoutData data;
    // The data starts from the current options and print settings, so what the layout text leaves
    // unmentioned can keep its value.
    data.options = *document.Options();
    data.printZoom = document.PrintingOptions()->m_dPrintZoom;
    data.printInColor = document.PrintingOptions()->m_bPrintInColor;
    // The tests build on one another: the file is read only if layouts are in use and it exists,
    // and parsed only once read. Parsing fills the local data, so a text that fails halfway has
    // not touched the document.
    if (!document.Options()->m_bUseFlx || !FileExists(document.m_strLayoutFilePath, TRUE) ||
        !formats::ReadWholeFile(document.m_strLayoutFilePath, text, error) ||
        !ParseFlowsheetLayout(text, IsExtended() != FALSE, data))
    {
        document.LoadOptionsFromRegistry();
        return FALSE;
    }
    ApplyFlowsheetLayout(data, IsExtended() != FALSE, document);
    return TRUE;
}

BOOL CQuorflowDoc::OnOpenDocument(const CString& entry)
{
    CreateOptions();
    // Takes the period letter off the entry first, since the file on disk does not carry it in its
    // name.
    const CString path = SplitFlowsheetPeriod(entry, m_chPeriod);
    if (!FileExists(path, TRUE))
    {
        ShowWarning(formats::FlowsheetReadMessage(formats::FlowsheetReadStatus::Unreadable, {}, path));
        FreeOptions();
        return FALSE;
    }
    DetectPeriodicFile(path);
    // A periodic file has a layout of its own and bypasses the reader, whichever one the document
    // was given.
    const BOOL read = m_pOptions->m_bPeriodic ? ReadPeriodicDataFile(path) : m_pReader->ReadDataFile(path, *this);
    if (!read)
    {
        FreeOptions();
        return FALSE;
    }
    m_strDataFilePath = path;
    m_bLayoutFileRead = m_pReader->ReadLayoutFile(*this);
    // Without a layout file the document makes its own start: zoom 3, blenders joined in one group
    // unless the flowsheet is periodic, and colours by position. This has to precede
    // BuildFlowsheet, which collapses the groups.
    if (!m_bLayoutFileRead)
    {
        m_dZoom = 3.0;
        if (!m_pOptions->m_bPeriodic)
            GroupBlenders();
        AssignDefaultPathColors();
    }
    BuildFlowsheet();
    SetTitle(m_strWindowTitle);
    // Runs after BuildFlowsheet because it walks the displayed paths, which do not exist before.
    // It replaces whatever colours were set earlier.
    if (!m_pOptions->m_strColorProperty.IsEmpty())
        ColorPathsByProperty();
    UpdateAllViews(nullptr);
    return TRUE;
}

void CQuorflowDoc::SaveLayoutFile()
{
    // Options are gone after a failed opening or an earlier close, and the path is empty when no
    // layout was looked for; in both cases there is nothing to save.
    if (!m_pOptions || !m_pOptions->m_bSaveFlx || m_strLayoutFilePath.IsEmpty())
        return;
    CString error;
    // A failed write goes to the run log and does not hold up closing.
    if (!formats::WriteWholeFile(m_strLayoutFilePath, FormatFlowsheetLayout(CollectFlowsheetLayout(*this)), error))
        WriteRunMessage("The flowsheet layout file " + m_strLayoutFilePath + " was not written: " + error,
                        RUNMSG_WARNING);
}

void CQuorflowDoc::LoadOptionsFromRegistry()
{
    LoadFlowsheetOptions(*m_pOptions, *m_pPrintingOptions);
}

void CQuorflowDoc::OnCloseDocument()
{
    // The layout is collected from the options, so saving must come before they are freed.
    SaveLayoutFile();
    FreeOptions();
    CDocument::OnCloseDocument();
}

// Marks the ids from 0 to 98 that are in use and returns the lowest free one: with 0, 1 and 3
// taken that is 2. Ids outside this range are ignored, and with all 99 taken the result is 1.
int CQuorflowDoc::NextFreeGroupId() const
{
    std::vector<bool> used(99, false);
    for (const auto& node : m_arrAllNodes)
        if (node->m_nGroupId >= 0 && node->m_nGroupId < 99)
            used[node->m_nGroupId] = true;
    for (int id = 0; id < 99; ++id)
        if (!used[id])
            return id;
    return 1;
}

// Puts every blender into one new group under a common tag, so that BuildFlowsheet shows them as a
// single node. The tag is padded to eight characters, the width of short tags.
void CQuorflowDoc::GroupBlenders()
{
    const int group = NextFreeGroupId();
    for (const auto& node : m_arrAllNodes)
        if (node->GetTypeCode() == FS_BLENDER)
        {
            node->JoinGroup(group);
            node->SetGroupTag("BLND    ");
            node->SetGroupDescription("BLENDING");
        }
}

void CQuorflowDoc::AssignDefaultPathColors()
{
    for (size_t i = 0; i < m_arrAllPaths.size(); ++i)
        m_arrAllPaths[i]->SetColorIndex(static_cast<int>(i % 7));
}

// Gives each path the index of the first limit its value does not exceed, so the limits have to
// ascend. With limits 10, 20, 30 and so on, 25 gets index 2 and 20 gets index 1. Paths without the
// property, and values above the last limit, stay at 0. Only the first property with the chosen
// code is looked at.
void CQuorflowDoc::ColorPathsByProperty()
{
    for (CPathObject* path : m_arrPaths)
    {
        path->SetColorIndex(0);
        for (const CPathProperty& p : path->m_aProperties)
        {
            if (p.m_strCode != m_pOptions->m_strColorProperty)
                continue;
            for (int k = 0; k < 8; ++k)
                if (p.m_fValue <= m_pOptions->m_dColorLimits[k])
                {
                    path->SetColorIndex(k);
                    break;
                }
            break;
        }
    }
}

// Translates a position in the full list into one in the displayed list. Members of a group all
// give the group's position; hidden nodes and ids out of range give -1.
int CQuorflowDoc::FindNodeById(int id) const
{
    return id >= 0 && id < static_cast<int>(m_displayedNode.size()) ? m_displayedNode[id] : -1;
}

int CQuorflowDoc::FindPathById(int id) const
{
    return id >= 0 && id < static_cast<int>(m_displayedPath.size()) ? m_displayedPath[id] : -1;
}

int CQuorflowDoc::FindGroupNode(int groupId) const
{
    for (size_t i = 0; i < m_arrNodes.size(); ++i)
        if (m_arrNodes[i]->m_nGroupId == groupId)
            return static_cast<int>(i);
    return -1;
}

int CQuorflowDoc::FindGroupPath(int groupId) const
{
    for (size_t i = 0; i < m_arrPaths.size(); ++i)
        if (m_arrPaths[i]->m_nGroupId == groupId)
            return static_cast<int>(i);
    return -1;
}

// Builds the displayed list in file order. A group takes the place, id and grid position of its
// first visible member, and later members join it there. Nodes A, B, C, D with B and D grouped get
// the positions 0, 1, 2, 1.
void CQuorflowDoc::CollectDisplayedNodes()
{
    m_displayedNode.assign(m_arrAllNodes.size(), -1);
    std::unordered_map<int, int> groups; // group id -> displayed index
    for (const auto& owned : m_arrAllNodes)
    {
        CNodeObject* node = owned.get();
        if (node->IsHidden())
            continue;
        if (!node->m_bInGroup)
        {
            m_displayedNode[node->GetId()] = static_cast<int>(m_arrNodes.size());
            m_arrNodes.push_back(node);
            continue;
        }
        // The size is the position a new group is about to take. If the group is already known,
        // emplace changes nothing and returns its earlier position.
        auto [it, added] = groups.emplace(node->m_nGroupId, static_cast<int>(m_arrNodes.size()));
        if (added)
        {
            m_groupNodes.push_back(std::make_unique<CGroupNodeObject>(node->GetId(), FALSE, node->m_nGroupId,
                                                                      node->m_nGridColumn, node->m_nGridRow));
            m_arrNodes.push_back(m_groupNodes.back().get());
        }
        m_arrNodes[it->second]->AddMember(node);
        m_displayedNode[node->GetId()] = it->second;
    }
}

void CQuorflowDoc::CollectDisplayedPaths()
{
    m_displayedPath.assign(m_arrAllPaths.size(), -1);
    std::unordered_map<int, int> groups;
    for (const auto& owned : m_arrAllPaths)
    {
        // Unlike nodes, hidden paths are collected too, so whoever walks the displayed paths has
        // to test IsHidden where it matters.
        CPathObject* path = owned.get();
        if (!path->m_bInGroup)
        {
            m_displayedPath[path->GetId()] = static_cast<int>(m_arrPaths.size());
            m_arrPaths.push_back(path);
            continue;
        }
        auto [it, added] = groups.emplace(path->m_nGroupId, static_cast<int>(m_arrPaths.size()));
        if (added)
        {
            m_groupPaths.push_back(std::make_unique<CGroupPathObject>(path->GetId(), FALSE, path->m_nGroupId));
            m_arrPaths.push_back(m_groupPaths.back().get());
        }
        m_arrPaths[it->second]->AddMember(path);
        m_displayedPath[path->GetId()] = it->second;
    }
}

// Turns the links read from the file into links between displayed nodes. Links that run to the
// same node over the same displayed path become one with their rates added, so two group members
// sending 10 and 5 give a single link of 15. A link between members of one group ends up pointing
// back at the group.
void CQuorflowDoc::BuildNodeLinks()
{
    const CFlowsheetOptions& o = *m_pOptions;
    for (CNodeObject* node : m_arrNodes)
    {
        if (node->IsHidden())
            continue;
        const int members = node->GetMemberCount();
        // An ungrouped node has no members; the max makes the loop run once for it, with the node
        // as its own source.
        for (int m = 0; m < std::max(members, 1); ++m)
        {
            const CNodeObject& source = members > 0 ? *m_arrAllNodes[node->GetMemberId(m)] : *node;
            for (const CNodePathRate& read : source.m_aReadLinks)
            {
                const int target = FindNodeById(read.m_nNode);
                const int path = FindPathById(read.m_nPath);
                // The target is hidden, so the link has nowhere to end and is dropped.
                if (target < 0 || path < 0)
                    continue;
                // Leaving out the links of streams that are not shown is what later lets their
                // nodes count as uninvolved. A stream view other than 0 or 1 keeps both kinds.
                if (o.m_bHideUninvolvedNodes)
                {
                    const CPathObject& shown = *m_arrPaths[path];
                    if (shown.IsHidden())
                        continue;
                    if ((o.m_nStreamView == 0 && shown.GetStreamKind() == 1) ||
                        (o.m_nStreamView == 1 && shown.GetStreamKind() == 0))
                        continue;
                }
                const int index = node->FindLink(path, target);
                if (index >= 0)
                    node->AddLinkRates(index, read.m_fFromRate, read.m_fToRate);
                else
                    node->m_aLinks.emplace_back(target, path, read.m_fFromRate, read.m_fToRate);
            }
        }
    }
}

// The first link of a tank that leads to a blender or to sales decides its role, 1 or 2; a tank
// without such a link gets none here. It reads m_aLinks and so must follow BuildNodeLinks.
void CQuorflowDoc::SetTankRoles()
{
    for (CNodeObject* node : m_arrNodes)
    {
        if (node->GetMemberTypeCode() != FS_TANK)
            continue;
        for (const CNodePathRate& link : node->m_aLinks)
        {
            const int code = m_arrNodes[link.m_nNode]->GetMemberTypeCode();
            if (code == FS_BLENDER || code == FS_SALES)
            {
                node->SetTankRole(code == FS_BLENDER ? 1 : 2);
                break;
            }
        }
    }
}

// Adds up the rates that a displayed node, or all members of a group, carry on one port. A path
// may occur in several entries, one for each link, so the work lies in counting it the right
// number of times. The node must be in m_arrNodes, because its position is found by comparing
// pointers.
float CQuorflowDoc::SumPort(const CNodeObject& node, const CPathRate& port, bool input)
{
    const bool periodic = m_pOptions->m_bPeriodic;
    const CPathObject& path = *m_arrPaths[port.m_nPath];
    const int members = node.GetMemberCount();
    const int displayed = static_cast<int>(std::find(m_arrNodes.begin(), m_arrNodes.end(), &node) - m_arrNodes.begin());
    const bool nodeTank = node.GetMemberTypeCode() == FS_TANK && !periodic;
    std::unordered_set<int> scratch;
    float sum = 0;
    for (int m = 0; m < std::max(members, 1); ++m)
    {
        const CNodeObject& source = members > 0 ? *node.GetMember(m) : node;
        const std::vector<CPathRate>& entries = input ? source.m_aInflows : source.m_aOutflows;
        // On the output side of a group each member's own type decides whether it counts as a
        // tank; otherwise the type of the displayed node does.
        const bool tank = (members > 0 && !input ? source.GetMemberTypeCode() == FS_TANK && !periodic : nodeTank);
        // Several real paths can fall on the port of a grouped path. scratch remembers the path
        // ids already counted, so that each adds its rate once; for a group it starts afresh with
        // every member.
        if (path.m_bInGroup)
        {
            if (members > 0)
                scratch.clear();
            for (const CPathRate& entry : entries)
            {
                if (FindPathById(entry.m_nPath) != port.m_nPath || scratch.count(entry.m_nPath))
                    continue;
                // Streams running only between members are internal to the group and would inflate
                // its totals.
                if (members > 0 && !PathLeavesGroup(entry.m_nPath, displayed, input))
                    continue;
                sum += entry.m_fRate;
                if (!nodeTank)
                    scratch.insert(entry.m_nPath);
            }
            continue;
        }
        for (const CPathRate& entry : entries)
        {
            if (FindPathById(entry.m_nPath) != port.m_nPath)
                continue;
            sum += entry.m_fRate;
            // Except at tanks, repeated entries are the same stream listed once per link, so the
            // first rate is the whole amount. At tanks the loop goes on, because AddLink stored
            // two rates per link.
            if (!tank)
                break;
        }
    }
    return sum;
}

bool CQuorflowDoc::PathLeavesGroup(int pathId, int displayedGroup, bool input) const
{
    // An input port counts a path that some node outside the group sends
    // out; an output port one that some node outside it takes in.
    for (const auto& other : m_arrAllNodes)
    {
        // Members of the group itself do not count as outside. A hidden node has the displayed
        // position -1, which matches no group, so it does count.
        if (m_displayedNode[other->GetId()] == displayedGroup && other->m_bInGroup)
            continue;
        const std::vector<CPathRate>& rates = input ? other->m_aOutflows : other->m_aInflows;
        for (const CPathRate& r : rates)
            if (r.m_nPath == pathId)
                return true;
    }
    return false;
}

// Overwrites the rates of the ports that exist by now and adds none, which is why it runs at the
// end of BuildFlowsheet.
void CQuorflowDoc::SumPortRates()
{
    for (CNodeObject* node : m_arrNodes)
    {
        for (CPathRate& port : node->m_aInTotals)
            port.m_fRate = SumPort(*node, port, true);
        for (CPathRate& port : node->m_aOutTotals)
            port.m_fRate = SumPort(*node, port, false);
    }
}

void CQuorflowDoc::BuildFlowsheet()
{
    // The displayed lists are emptied first, while the group objects they point to still exist,
    // and the full lists are then reset for a new layout.
    FreeGroups();
    for (const auto& node : m_arrAllNodes)
        node->ResetForLayout();
    for (const auto& path : m_arrAllPaths)
        path->ClearPositions();
    // Links are translated through the displayed positions, and tank roles are read from those
    // links, so these four calls cannot change places.
    CollectDisplayedNodes();
    CollectDisplayedPaths();
    BuildNodeLinks();
    SetTankRoles();
    // Has to wait until all members have joined their groups.
    for (CPathObject* path : m_arrPaths)
        path->PushGroupTexts();
    for (CNodeObject* node : m_arrNodes)
        node->PushGroupTexts();
    m_nSelectedNode = 0;
    FreeLayout();
    if (m_pOptions->m_bPeriodic)
        LayoutNodesPeriodic();
    else
        LayoutNodes();
    AllocateChannelLists();
    RouteStraightPaths();
    RouteAdjacentPaths();
    RouteDistantPaths();
    RouteSameColumnPaths();
    // A model flowsheet keeps its ports as the layout left them.
    if (!m_pOptions->m_bModelFlowsheet)
        SumPortRates();
    // Set last, so that the document counts as laid out only once nodes and routes are complete.
    m_nLayoutMode = 1;
}

void CQuorflowDoc::RebuildFlowsheet()
{
    BuildFlowsheet();
    UpdateAllViews(nullptr);
}

// Splits an entry such as case1.flo B into case1.flo and the letter B. The search works on an
// upper-case copy, so the file name itself keeps its case. An entry without the extension followed
// by a blank comes back unchanged, with a blank as the period.
CString SplitFlowsheetPeriod(const CString& entry, char& period)
{
    period = ' ';
    CString upper = entry;
    upper.MakeUpper();
    const int at = upper.Find("FLO ");
    if (at < 0)
        return entry;
    if (at + 4 < entry.GetLength())
        period = entry[at + 4];
    return entry.Left(at + 3);
}

void SetFlowsheetPeriodChooser(FlowsheetPeriodChooser chooser)
{
    PeriodChooser() = std::move(chooser);
}

namespace
{
FlowsheetMainCommandPoster& MainCommandPoster()
{
    static FlowsheetMainCommandPoster poster;
    return poster;
}
} // namespace

UINT TableWizardCommandOf(int memberTypeCode)
{
    switch (memberTypeCode)
    {
    case FS_SALES:
    case FS_PURCHASES: return ID_DATA_ASSISTANT_SUPPLY_DEMAND;
    case FS_BLENDER: return ID_DATA_ASSISTANT_BLENDING;
    default: return ID_DATA_ASSISTANT_MENU;
    }
}

void SetFlowsheetMainCommandPoster(FlowsheetMainCommandPoster poster)
{
    MainCommandPoster() = std::move(poster);
}

BOOL ShowTableWizards(const CQuorflowDoc& document, int node)
{
    if (node < 0 || node >= static_cast<int>(document.m_arrNodes.size()))
        return FALSE;
    // Without a poster there is no main window to take the command, so the user is told and FALSE
    // is returned.
    if (!MainCommandPoster())
    {
        ReportNotAvailableWithoutWindow("The data assistants of a flowsheet node", "opening the node's data assistant");
        return FALSE;
    }
    // TRUE means the command was handed on, not that the assistant has finished.
    MainCommandPoster()(TableWizardCommandOf(document.m_arrNodes[static_cast<size_t>(node)]->GetMemberTypeCode()));
    return TRUE;
}

// Fills out with the entries to open: the bare path for a file without periods, or the path with a
// period added for each one chosen. An unreadable file gives FALSE and an empty list.
BOOL ListFlowsheetsToOpen(const CString& path, std::vector<CString>& out)
{
    out.clear();
    std::string text;
    CString error;
    if (!formats::ReadWholeFile(path, text, error))
        return FALSE;
    if (formats::IsPeriodicFlowsheetText(text))
    {
        out.push_back(path);
        return TRUE;
    }
    const std::vector<std::string_view> lines = formats::SplitLines(text);
    std::vector<CString> periods;
    bool inPeriods = false;
    for (size_t i = 5; i < lines.size(); ++i)
    {
        const std::string_view line = lines[i];
        if (formats::StartsWith(line, "*"))
            continue;
        const std::string_view word = formats::TrimRightBlanks(line);
        // This heading ends the search. If no period list came before it, the file holds one
        // flowsheet and is listed under its plain path.
        if (word == "SUBMODS")
        {
            if (!inPeriods)
            {
                out.push_back(path);
                return TRUE;
            }
            std::vector<int> chosen;
            // With no chooser set, all periods are opened. An empty choice still returns TRUE,
            // with nothing listed.
            if (PeriodChooser())
                chosen = PeriodChooser()(periods);
            else
                for (size_t p = 0; p < periods.size(); ++p)
                    chosen.push_back(static_cast<int>(p));
            // Indexes from the chooser are checked before use. Each entry has the form
            // SplitFlowsheetPeriod takes apart again: period B of case1.flo is listed as case1.flo
            // B.
            for (int p : chosen)
                if (p >= 0 && p < static_cast<int>(periods.size()))
                    out.push_back(path + " " + periods[p]);
            return TRUE;
        }
        // Tested before the heading, so the heading line itself is not taken for a period. Only
        // the first ten columns name the period; shorter lines are used whole.
        if (inPeriods)
            periods.push_back(CString(std::string(formats::TrimRightBlanks(line.substr(0, 10)))));
        else if (word == "PERIODS")
            inPeriods = true;
    }
    // Reached when the file ends without the closing heading; periods gathered up to then are
    // discarded.
    return FALSE;
}

void CQuorflowDoc::SetPathName(const CString& path, BOOL bAddToMRU)
{
    char period = ' ';
    // The framework may pass the entry with its period still attached. It is cut off here so that
    // the stored path names a real file; the document's own period stays as it is.
    CDocument::SetPathName(SplitFlowsheetPeriod(path, period), bAddToMRU);
    // The base class sets the title from the file name, so the flowsheet's title has to be put
    // back afterwards.
    if (!m_strWindowTitle.IsEmpty())
        SetTitle(m_strWindowTitle);
}
