#include "host/PseudoTables.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace
{

constexpr double kMissing = 1e30;

// The float the engine stores for a value. Values beyond the float range
// become infinities, as the hardware conversion gives them, without the
// undefined behaviour of an out-of-range conversion.
float EngineFloat(double value)
{
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Copies at most `width` characters of the text into the field and pads the
// rest with blanks; no NUL.
void PutField(char* base, int index, int width, const CString& text)
{
    char* field = base + static_cast<std::ptrdiff_t>(index) * width;
    formats::PutBlankPadded(field, static_cast<std::size_t>(width),
                            std::string_view(text.GetString(), text.GetLength()));
}

// 12 unless another row fits the row-key buffer (and the text buffer when
// the table has texts); 14 unless its value fits the value buffer.
int CheckRowSpace(const EngineTableRequest& req, bool withText, bool withValue)
{
    if (req.rows == nullptr)
        return TABLE_TOO_MANY_ROWS;
    const int row = *req.rows;
    if (row < 0 || row >= req.maxRows || req.rowKeys == nullptr || req.rowKeyWidth < 1)
        return TABLE_TOO_MANY_ROWS;
    if (withText && (req.texts == nullptr || req.textWidth < 1))
        return TABLE_TOO_MANY_ROWS;
    if (withValue && (req.values == nullptr || row >= req.valueCapacity))
        return TABLE_VALUES_FULL;
    return 0;
}

void SetCounts(const EngineTableRequest& req, int columns, int textColumns)
{
    if (req.columns != nullptr)
        *req.columns = columns;
    if (req.textColumns != nullptr)
        *req.textColumns = textColumns;
}

// Writes the names of the value columns; 13 when they do not fit the
// column-key buffer (nothing written then).
int WriteColumnNames(const EngineTableRequest& req, const char* const* names, int count)
{
    if (count == 0)
        return 0;
    if (req.columnKeys == nullptr || req.columnKeyWidth < 1 || count > req.maxColumns)
        return TABLE_TOO_MANY_COLUMNS;
    for (int c = 0; c < count; ++c)
        PutField(req.columnKeys, c, req.columnKeyWidth, names[c]);
    return 0;
}

// Starts a table of one value column named "OPTION".
int StartOptionTable(const EngineTableRequest& req, int textColumns)
{
    static const char* const kOption[] = {"OPTION"};
    SetCounts(req, 1, textColumns);
    return WriteColumnNames(req, kOption, 1);
}

const char* ReportBasisText(int value)
{
    switch (value)
    {
    case 0: return "VOL";
    case 1: return "WGT";
    case 2: return "BOTH";
    default: return ""; // no basis is defined for other values: the row says nothing
    }
}

// 1.0 for a '1' at position c of the flag string, else 0.0; a position past
// the end of a short string reads as 0.0.
double FlagValue(const CString& flags, int c)
{
    return c < flags.GetLength() && flags[c] == '1' ? 1.0 : 0.0;
}

} // namespace

int AddPseudoTableTextRow(const CString& name, const CString& text, double value, const EngineTableRequest& req)
{
    if (int rc = CheckRowSpace(req, true, true); rc != 0)
        return rc;
    const int row = *req.rows;
    PutField(req.rowKeys, row, req.rowKeyWidth, name);
    PutField(req.texts, row, req.textWidth, text);
    req.values[row] = EngineFloat(value);
    *req.rows = row + 1;
    return 0;
}

int AddPseudoTableRow(const CString& name, double value, const EngineTableRequest& req)
{
    if (int rc = CheckRowSpace(req, false, true); rc != 0)
        return rc;
    const int row = *req.rows;
    PutField(req.rowKeys, row, req.rowKeyWidth, name);
    req.values[row] = EngineFloat(value);
    *req.rows = row + 1;
    return 0;
}

namespace
{

// A row of an option table: its name and text are views of the settings'
// own texts (or of fixed texts), written straight into the request's fields.
struct OptionRow
{
    std::string_view name;
    std::string_view text;
    double value;
};

std::string_view View(const CString& text)
{
    return {text.GetString(), static_cast<std::size_t>(text.GetLength())};
}

// Appends the rows in order with their texts (or without when the table has
// none); the first row that does not fit ends the table with its code.
int AddOptionRows(const std::vector<OptionRow>& rows, bool withText, const EngineTableRequest& req)
{
    for (const OptionRow& option : rows)
    {
        if (int rc = CheckRowSpace(req, withText, true); rc != 0)
            return rc;
        const int row = *req.rows;
        formats::PutBlankPadded(req.rowKeys + static_cast<std::ptrdiff_t>(row) * req.rowKeyWidth,
                                static_cast<std::size_t>(req.rowKeyWidth), option.name);
        if (withText)
            formats::PutBlankPadded(req.texts + static_cast<std::ptrdiff_t>(row) * req.textWidth,
                                    static_cast<std::size_t>(req.textWidth), option.text);
        req.values[row] = EngineFloat(option.value);
        *req.rows = row + 1;
    }
    return 0;
}

} // namespace

int BuildSetupPseudoTable(CModelSettingValues& s, const CString& /*modelName*/, const EngineTableRequest& req)
{
    if (int rc = StartOptionTable(req, 1); rc != 0)
        return rc;

    // The title the application kept when the run was prepared goes back into
    // the current model's settings first.
    IAppSession& session = AppSession();
    session.SetModelTitle(session.ModelTitle());

    const std::string_view none;
    std::vector<OptionRow> rows;
    rows.reserve(59);
    auto text = [&](const CSettingStr& setting) {
        rows.push_back({View(setting.GetName()), View(setting.GetValue()), kMissing});
    };
    auto number = [&](const char* name, double value) { rows.push_back({name, none, value}); };

    text(s.m_TITLE1);
    text(s.m_TITLE2);
    text(s.m_TITLE3);
    const CSettingStr* notes[] = {&s.m_NOTE1,  &s.m_NOTE2,  &s.m_NOTE3,  &s.m_NOTE4,  &s.m_NOTE5,
                                  &s.m_NOTE6,  &s.m_NOTE7,  &s.m_NOTE8,  &s.m_NOTE9,  &s.m_NOTE10,
                                  &s.m_NOTE11, &s.m_NOTE12, &s.m_NOTE13, &s.m_NOTE14, &s.m_NOTE15,
                                  &s.m_NOTE16, &s.m_NOTE17, &s.m_NOTE18, &s.m_NOTE19, &s.m_NOTE20};
    for (const CSettingStr* note : notes)
        text(*note);
    text(s.m_VOL);
    text(s.m_GVOL);
    text(s.m_WGT);
    text(s.m_MONEY);
    rows.push_back({"TIME", View(s.m_TIME.GetValue()), s.m_PERIODTIME});
    text(s.m_POOLCHAR);
    rows.push_back({"MSCALE", View(s.m_MSCALETEXT.GetValue()), s.m_MSCALE});
    number("SMALL", s.m_SMALL);
    number("RSMALL", s.m_RSMALL);
    number("DSMALL", s.m_DSMALL);
    number("FSMALL", s.m_FSMALL);
    number("FSMALL2", s.m_FSMALL2);
    number("WSMALL", s.m_WSMALL);
    number("WLARGE", s.m_WLARGE);
    number("ADSMALL", s.m_ADSMALL);
    number("ARANGE", s.m_ARANGE.GetValue());
    number("VTW", s.m_VTW);
    number("GVTW", s.m_GVTW);
    number("GALS", s.m_GALS);
    number("TELCONV", s.m_TELCONV);
    number("MINOBJ", s.m_MINOBJ);
    number("VOLBASIS", s.m_VOLBASIS.GetValue());
    number("CRUDEXLS", s.m_CRUDEXLS.GetValue());
    number("NXSCALE", s.m_NXSCALE.GetValue());
    number("FIXBAL", s.m_FIXBAL.GetValue());
    number("FIXBALG", s.m_FIXBALG.GetValue());
    number("LASTPASS", s.m_LASTPASS.GetValue());
    number("ALTBASIS", 0.0); // the ALTBASIS setting is not handed on
    number("RECINVSP", s.m_xdr.m_XDR_InventorySpecBlendsInRecursedPools.GetValue());
    number("ISTATGRP", s.m_ISTATGRP.GetValue());
    number("ISTATORD", s.m_ISTATORD.GetValue());
    number("IEMPTY", s.m_IEMPTY.GetValue());
    number("INVROWS", 1.0);
    number("KEEPLOCL", s.m_KEEPLOCL.GetValue());
    rows.push_back({"BLNREP", ReportBasisText(s.m_BLNREP.GetValue()), kMissing});
    rows.push_back({"SUBREP", ReportBasisText(s.m_SUBREP.GetValue()), kMissing});
    return AddOptionRows(rows, true, req);
}

int BuildRecursePseudoTable(CModelSettingValues& s, const CString& /*modelName*/, const EngineTableRequest& req,
                            BOOL /*lastFlag*/)
{
    if (int rc = StartOptionTable(req, 0); rc != 0)
        return rc;
    const std::string_view none;
    const std::vector<OptionRow> rows = {
        {"MANUAL", none, double(s.m_MANUAL.GetValue())},
        {"MODE", none, double(s.m_MODE.GetValue())},
        {"MAXIPASS", none, double(s.m_MAXIPASS.GetValue())},
        {"MAXSTEPD", none, double(s.m_MAXSTEPD.GetValue())},
        {"MAXPASS", none, double(s.m_MAXPASS.GetValue())},
        {"MAXPASS1", none, double(s.m_MAXPASS1.GetValue())},
        {"MAXPASS2", none, double(s.m_MAXPASS2.GetValue())},
        {"FORCEUPD", none, double(s.m_FORCEUPD.GetValue())},
        {"RECURSE", none, double(s.m_RECURSE.GetValue())},
        {"CHKCYCL", none, double(s.m_CHKCYCL.GetValue())},
        {"HOLDUPD", none, double(s.m_HOLDUPD.GetValue())},
        {"VIEW", none, double(s.m_VIEW.GetValue())},
        {"INCREASE", none, double(s.m_INCREASE.GetValue())},
        {"FORCEONE", none, double(s.m_FORCEONE.GetValue())},
        {"MAXSTEPM", none, double(s.m_MAXSTEPM.GetValue())},
        {"MAXSTEP", none, s.m_MAXSTEP.GetValue()},
        // The penalty and distribution rows carry the distributed-recursion
        // settings, not the older settings of the same names.
        {"XPENALTY", none, s.m_xdr.m_XDR_PeriodSpanningBlendRecipePenalty.GetValue()},
        {"VPENALTY", none, s.m_xdr.m_XDR_VirtualPoolingPenalty.GetValue()},
        {"RPENALTY", none, s.m_xdr.m_XDR_PropertyRecursionPenalty.GetValue()},
        {"SXPENLTY", none, s.m_SXPENLTY.GetValue()},
        {"SXTRFPEN", none, s.m_SXTRFPEN.GetValue()},
        {"ATOL", none, s.m_ATOL.GetValue()},
        {"DAMP", none, s.m_DAMP.GetValue()},
        {"DTOL", none, s.m_DTOL.GetValue()},
        {"DSMALL", none, s.m_DSMALL.GetValue()},
        {"PDSMALL", none, s.m_PDSMALL.GetValue()},
        {"RTOL", none, s.m_RTOL.GetValue()},
        {"ALPHA", none, s.m_ALPHA.GetValue()},
        {"DALPHA", none, s.m_DALPHA.GetValue()},
        {"NALPHA", none, s.m_NALPHA.GetValue()},
        {"NDALPHA", none, s.m_NDALPHA.GetValue()},
        {"P2", none, s.m_P2.GetValue()},
        {"P3", none, s.m_P3.GetValue()},
        {"P2P", none, s.m_xdr.m_XDR_InitialPeriod2PeriodErrorDistributionFactor.GetValue()},
        {"M2M", none, s.m_xdr.m_XDR_InitialModel2ModelErrorDistributionFactor.GetValue()},
        {"BIGDJ", none, s.m_BIGDJ.GetValue()},
        {"NXPASSES", none, double(s.m_NXPASSES.GetValue())},
        {"FCONVDST", none, s.m_FCONVDST.GetValue()},
    };
    return AddOptionRows(rows, false, req);
}

int BuildBlnallPseudoTable(const CString& /*modelName*/, const EngineTableRequest& req)
{
    SetCounts(req, 0, 1);
    // One row "BLNALL" with an empty text and no values.
    if (int rc = CheckRowSpace(req, true, false); rc != 0)
        return rc;
    const int row = *req.rows;
    PutField(req.rowKeys, row, req.rowKeyWidth, "BLNALL");
    PutField(req.texts, row, req.textWidth, CString());
    *req.rows = row + 1;
    return 0;
}

int BuildRformatPseudoTable(CQuorModelFile& model, const EngineTableRequest& req)
{
    SetCounts(req, 0, 0);
    if (req.rows != nullptr)
        *req.rows = 0;
    const CModelSettingValues& s = model.m_settings;
    const int type = s.m_ModelType.GetValue();
    if (type != MODELTYPE_PERIODIC && type != MODELTYPE_GLOBAL_PERIODIC)
        return 0;
    const bool global = type == MODELTYPE_GLOBAL_PERIODIC;

    const char* const periodicColumns[] = {"RATE",   "PERIOD",  "MRATE",   "MPERIOD",
                                           "EXPAND", "PRICING", "AVERAGE", "TOTAL"};
    const char* const globalColumns[] = {"RATE", "PERIOD", "EXPANDED"};
    const char* const* columns = global ? globalColumns : periodicColumns;
    const int columnCount = global ? 3 : 8;
    struct FlagRow
    {
        const char* name;
        const CSettingStr* flags;
    };
    const FlagRow periodicRows[] = {{"PAS", &s.m_PAS}, {"UTL", &s.m_UTL}, {"ECO", &s.m_ECO}, {"CAP", &s.m_CAP},
                                    {"REC", &s.m_REC}, {"INV", &s.m_INV}, {"SPC", &s.m_SPC}, {"FRM", &s.m_FRM},
                                    {"SUB", &s.m_SUB}, {"MBR", &s.m_MBR}, {"PEN", &s.m_PEN}};
    const FlagRow globalRows[] = {{"GLOBAL", &s.m_GLOBAL}};
    const FlagRow* flagRows = global ? globalRows : periodicRows;
    const int rowCount = global ? 1 : 11;

    // The whole shape is checked before anything is written.
    if (req.rows == nullptr || rowCount > req.maxRows || req.rowKeys == nullptr || req.rowKeyWidth < 1)
        return TABLE_TOO_MANY_ROWS;
    if (columnCount > req.maxColumns || req.columnKeys == nullptr || req.columnKeyWidth < 1)
        return TABLE_TOO_MANY_COLUMNS;
    if (req.values == nullptr || rowCount * columnCount > req.valueCapacity)
        return TABLE_VALUES_FULL;

    WriteColumnNames(req, columns, columnCount);
    SetCounts(req, columnCount, 0);
    for (int r = 0; r < rowCount; ++r)
    {
        PutField(req.rowKeys, r, req.rowKeyWidth, flagRows[r].name);
        const CString& flags = flagRows[r].flags->GetValue();
        for (int c = 0; c < columnCount; ++c)
            req.values[r * columnCount + c] = EngineFloat(FlagValue(flags, c));
    }
    *req.rows = rowCount;
    return 0;
}
