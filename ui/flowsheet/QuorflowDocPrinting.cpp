// Fitting the flowsheet onto printed pages: the printer page, the page counts
// at a print zoom, and the zoom and gaps that fill the pages.
#include "ui/flowsheet/QuorflowDoc.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace
{

// The reader sits in a function-local static, built on first use, so it can be set during another
// file's static initialisation. It starts empty, and ReadPrinterPage answers FALSE until one is
// set.
FlowsheetPrinterPageReader& PrinterPageReader()
{
    static FlowsheetPrinterPageReader reader;
    return reader;
}

// The zoom and gap loops stop here for a drawing whose page counts never
// change (one without extent).
constexpr double kHighestPrintZoom = 500.0;
constexpr int kWidestPrintGap = 1000;

} // namespace

void SetFlowsheetPrinterPageReader(FlowsheetPrinterPageReader reader)
{
    PrinterPageReader() = std::move(reader);
}

// The reader fills a copy, so a failed read leaves the options as they were. Success assigns into
// the existing object, and pointers to the options stay valid.
BOOL CQuorflowDoc::ReadPrinterPage()
{
    if (!m_pPrintingOptions || !PrinterPageReader())
        return FALSE;
    CPrintingOptions page = *m_pPrintingOptions;
    if (!PrinterPageReader()(page))
        return FALSE;
    *m_pPrintingOptions = page;
    return TRUE;
}

// Lays the nodes out as if printing at the trial zoom, counts pages, then restores zoom and
// printing flag and lays out again. The page counts, total size and legend height keep the trial's
// results.
void CQuorflowDoc::ComputePrintPages(double scale)
{
    if (!m_pOptions || !m_pPrintingOptions || m_nLayoutMode == 0)
        return;
    CPrintingOptions& p = *m_pPrintingOptions;
    const double zoom = m_dZoom;
    const BOOL printing = p.m_bPrinting;
    p.m_bPrinting = TRUE;
    m_dZoom = scale;
    ComputeNodeRects();
    m_nLegendHeight = m_pOptions->m_bPrintLegend ? 160 : 0;
    const int width = std::max(1, p.m_nPageWidth - 2 * p.m_nMarginX);
    const int height = std::max(1, p.m_nPageHeight - 2 * p.m_nMarginY);
    // An extent that just fills a page counts one more: with 1000 usable units, 999 gives 1 page,
    // 1000 gives 2 and 2500 gives 3.
    p.m_nPagesAcross = std::max(m_nMaxX, 0) / width + 1;
    p.m_nPagesDown = (std::max(m_nMaxY, 0) + m_nLegendHeight) / height + 1;
    p.m_nTotalWidth = m_nMaxX;
    p.m_nTotalHeight = m_nMaxY + m_nLegendHeight;
    m_dZoom = zoom;
    p.m_bPrinting = printing;
    ComputeNodeRects();
}

// Raises the print zoom in steps of 0.1 until either page count changes, then goes back one step:
// if the change comes at 1.3, it ends at 1.2. With m_bFillPage set, a gap search then uses up the
// room left.
void CQuorflowDoc::FitPrintScale()
{
    if (!m_pOptions || !m_pPrintingOptions || m_nLayoutMode == 0)
        return;
    CPrintingOptions& p = *m_pPrintingOptions;
    ComputePrintPages(p.m_dPrintZoom);
    const int across = p.m_nPagesAcross, down = p.m_nPagesDown;
    while (p.m_nPagesDown == down && p.m_dPrintZoom < kHighestPrintZoom)
    {
        p.m_dPrintZoom += 0.1;
        ComputePrintPages(p.m_dPrintZoom);
        if (p.m_nPagesAcross != across)
            break;
    }
    // Must be read before the step back, which recomputes the counts.
    const bool acrossKept = p.m_nPagesAcross == across;
    p.m_dPrintZoom -= 0.1;
    ComputePrintPages(p.m_dPrintZoom);
    if (!m_pOptions->m_bFillPage)
    {
        m_nPrintRowGap = 1;
        m_nPrintColumnGap = 5;
        return;
    }
    const int rowGap = m_nRowGap, columnGap = m_nColumnGap;
    const auto countsKept = [&]()
    {
        ComputePrintPages(p.m_dPrintZoom);
        return p.m_nPagesAcross == across && p.m_nPagesDown == down;
    };
    if (acrossKept)
    {
        // The drawing grew out of its pages downwards first: widen the columns.
        m_nRowGap = 1;
        m_nColumnGap = 5;
        while (countsKept() && m_nColumnGap < kWidestPrintGap)
            m_nColumnGap += 5;
        // The loop stops one step past the last gap that fits: if 45 is the first to add a page,
        // 40 is kept. The bound holds 5 when even that fails.
        m_nColumnGap = std::max(5, m_nColumnGap - 5);
        m_nPrintRowGap = 1;
        m_nPrintColumnGap = m_nColumnGap;
    }
    else
    {
        m_nRowGap = 1;
        m_nColumnGap = 5;
        while (countsKept() && m_nRowGap < kWidestPrintGap)
            m_nRowGap += 1;
        m_nRowGap = std::max(1, m_nRowGap - 1);
        m_nPrintRowGap = m_nRowGap;
        m_nPrintColumnGap = 5;
    }
    // The last trial may have left the counts of a gap too wide, so they are computed again with
    // the kept gap before the screen gaps return.
    ComputePrintPages(p.m_dPrintZoom);
    m_nRowGap = rowGap;
    m_nColumnGap = columnGap;
    ComputeNodeRects();
}

void CQuorflowDoc::PrintLegend(CDisplayList& list, int x, int y, double scale) const
{
    if (!m_pOptions)
        return;
    const CFlowsheetOptions& o = *m_pOptions;
    const auto at = [scale](double units) { return static_cast<int>(units * scale); };
    FontSpec title = NodeNameFont(), label = NodeNameFont();
    // Whole-number arithmetic: at scale 1 the title gets 50 * 3 / 4 = 37 and the labels 18. The
    // bound of 1 keeps a tiny scale from giving size 0.
    title.pointSize = std::max(1, at(50) * 3 / 4);
    label.pointSize = std::max(1, at(25) * 3 / 4);
    const DlColour black{0, 0, 0}, white{255, 255, 255};
    list.Rectangle({x, y, x + at(1550), y + at(160)}, black, white, false);
    list.Rectangle({x, y, x + at(550), y + at(160)}, black, white, false);
    // The block's picture, 90 by 140 units, right of the title.
    list.Image({x + at(450), y + at(10), x + at(540), y + at(150)}, "flowsheet-title");
    list.Text({x + at(15), y + at(27), x + at(545), y + at(150)}, "QUOR FLOWSHEET", title, black);
    char date[64] = {};
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%c", local);
    const CString sheet = o.m_bModelFlowsheet ? "MODEL" : "RESULT";
    const std::pair<const char*, CString> rows[] = {
        {"COMPANY:", o.m_strCompany},
        {"MODEL:", o.m_strModelName},
        {"TITLE:", o.m_strTitle},
        {"DATE:", CString(date)},
        {"SHEET:", sheet},
    };
    // The five rows start at 13, 40, 67, 94 and 121 units; the last ends at 148, inside the
    // frame's 160.
    int row = 13;
    for (const auto& [name, value] : rows)
    {
        list.Text({x + at(565), y + at(row), x + at(700), y + at(row + 27)}, name, label, black);
        list.Text({x + at(705), y + at(row), x + at(1545), y + at(row + 27)}, value, label, black);
        row += 27;
    }
}
