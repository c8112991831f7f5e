// The BUY, CRDMIX and SELL workbooks a periodic model's dated receipts and
// shipments are turned into: each receipt or shipment spread over the model
// periods as average daily quantities, with quantity-weighted costs or
// prices, the tank split of the receipts and the crude mixes. The table
// reader attaches the workbooks as sources of BUY, CRDMIX and SELL.
#include "appcore/AppSession.h"
#include "appcore/ReceiptsAndShipments.h"
#include "appcore/RunLog.h"
#include "host/GeneratedTableStrings.h"
#include "host/PseudoTables.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleDateTime.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Marks "no value" and is tested by exact comparison. It differs from 0: a cost of 0 is written to
// the workbook, while this one leaves the cell empty.
constexpr double kNone = 1e30;

// The period windows the receipts and shipments are spread over.
struct SpreadHorizon
{
    double start = 0.0;
    double end = 0.0;
    // Entry k of both vectors belongs to the same period, and k also indexes the per-period
    // vectors of a record.
    std::vector<double> lengths;
    std::vector<CString> tags;
};

// FALSE without model periods.
bool MakeHorizon(const CQuorModelFile& model, SpreadHorizon& h)
{
    // The periods come from the session, while the start date and the period time come from the
    // model passed in.
    const CQuorPeriodList& periods = AppSession().Periods();
    double total = 0.0;
    for (int k = 0; k < periods.m_periods.GetSize(); ++k)
    {
        h.lengths.push_back(periods.m_periods[k]->length);
        h.tags.push_back(periods.m_periods[k]->name);
        total += periods.m_periods[k]->length;
    }
    h.start = model.m_settings.m_CommonStartDate.GetValue();
    h.end = h.start + model.m_settings.m_PERIODTIME.GetValue() * total;
    return !h.lengths.empty();
}

// TRUE when a delivery of `amount` at `dailyRate` per day from `start` lies
// inside the horizon (a rate that gives no duration never does).
bool Inside(const SpreadHorizon& h, double start, double amount, double dailyRate)
{
    // Written as a negation so that a NaN rate is turned away together with zero and negative
    // ones, before the division below.
    if (!(dailyRate > 0.0))
        return false;
    const double end = start + amount / dailyRate;
    // The bounds are inclusive: a delivery that ends exactly at the start of the horizon still
    // counts as inside.
    return !(end < h.start || start > h.end);
}

// Spreads a delivery of `amount` at `dailyRate` per day from `start` over the
// periods: calls touch(k, q) for every period it touches with q its average
// daily quantity there. FALSE (nothing called) when it lies outside the
// horizon, or its rate gives it no duration.
template <class Touch>
bool Spread(const SpreadHorizon& h, double start, double amount, double dailyRate, Touch touch)
{
    if (!Inside(h, start, amount, dailyRate))
        return false;
    const double end = start + amount / dailyRate;
    double p0 = h.start;
    for (size_t k = 0; k < h.lengths.size(); ++k)
    {
        const double length = h.lengths[k];
        const double p1 = p0 + length;
        if (!(end < p0 || start > p1))
        {
            // Starts from the whole duration and cuts off what lies before and after the period.
            // An amount of 600 at 100 per day from day 8 ends on day 14. With periods of 10 days
            // from day 0, the first overlap is 6 - 4 = 2 days and the second 6 - 2 = 4 days.
            double overlap = end - start;
            if (start < p0)
                overlap -= p0 - start;
            if (end > p1)
                overlap -= end - p1;
            // The quantity delivered in the overlap is averaged over the whole period, so the two
            // periods of that example get 20 and 40 per day, and 20 * 10 + 40 * 10 gives back the
            // 600. A period of no length gets 0 instead of a division by zero. A delivery that
            // only meets a period's edge also calls touch with 0, so the callbacks must accept it.
            touch(k, length > 0.0 ? overlap * dailyRate / length : 0.0);
        }
        // Moves on for untouched periods too, since each period starts where the one before it
        // ended.
        p0 = p1;
    }
    return true;
}

// Without a model the factor is 1.0, which leaves a product unchanged.
double PeriodTimeOf(const CQuorModelFile* model)
{
    return model != nullptr ? model->m_settings.m_PERIODTIME.GetValue() : 1.0;
}

// Quantity and cost (or price) per period of one material, with the tank
// split of receipts per period.
struct ReceiveBuy
{
    CString material;
    std::vector<double> quantity;
    // Holds kNone until a delivery with a cost or price reaches the period, then grows into the
    // weighted average as the second pass adds its parts.
    std::vector<double> cost;
    // The tank index is the position in the list of tank names gathered from the receipts. Records
    // of shipments leave both vectors empty.
    std::vector<std::vector<double>> tankMin, tankMax; // [period][tank]
};

// The crude mix of one material. Each crude is entered once, in the order in which the receipts
// first name it.
struct CrdMix
{
    CString material;
    std::vector<std::pair<CString, double>> fractions; // crude and percentage
};

// Matches the name exactly, case included. The records are held by unique_ptr, so a pointer
// returned here stays valid when the vector grows.
template <class T>
T* FindByMaterial(std::vector<std::unique_ptr<T>>& records, const CString& material)
{
    for (auto& r : records)
        if (r->material.Compare(material) == 0)
            return r.get();
    return nullptr;
}

// Gives -1 for an unknown name. Callers that use the result as a column or index without a test
// rely on the name having been put in the list beforehand.
int IndexOf(const std::vector<CString>& names, const CString& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].Compare(name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Looks for the tank's name in the unit's crudes list, with an exact comparison.
bool IsDesignated(const CCrdAlloc& unit, const CString& tank)
{
    for (int i = 0; i < unit.crudes.GetSize(); ++i)
        if (unit.crudes[i].Compare(tank) == 0)
            return true;
    return false;
}

// Lets a sum start from "no value": kNone plus 5 gives 5, and 5 plus 3 gives 8. A plain addition
// to 1e30 would lose the small number in rounding and the cell would still read as empty.
double PlusNone(double base, double add)
{
    return (base == kNone ? 0.0 : base) + add;
}

// The start is an OLE date; %x writes its day in the form of the current locale, followed by hours
// and minutes.
CString TitleLine(UINT id, double start)
{
    CString title;
    AfxFormatString1(title, id, COleDateTime(start).Format("%x %H:%M"));
    return title;
}

// Six significant digits at most, without trailing zeros: 12.5 stays "12.5".
CString FormatG(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}

// A worksheet writer created at the path, with its column widths and the
// title rows; null after message 733 when the workbook cannot be created.
std::unique_ptr<WksWriter> CreateWorkbook(const CString& path, bool xlsx, int columnCount, const CString& title)
{
    auto writer = std::make_unique<WksWriter>(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer->WksWriterCreate(path) != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return nullptr;
    }
    // The writer takes column numbers and widths as two parallel arrays; all columns get a width
    // of 9.
    std::vector<int> columns(static_cast<size_t>(columnCount)), widths(static_cast<size_t>(columnCount), 9);
    for (int c = 0; c < columnCount; ++c)
        columns[static_cast<size_t>(c)] = c;
    writer->WksWriterWriteHeader(columns.data(), widths.data(), columnCount);
    // Rows 0 and 1 are used up here, so callers put their column names in row 2 and their data
    // from row 3 on.
    writer->WksWriterWriteText(0, 0, title, TRUE);
    writer->WksWriterWriteText(1, 0, "*", TRUE);
    return writer;
}

// Closes the workbook; FALSE after message 733 when it could not be written.
bool CloseWorkbook(WksWriter& writer, const CString& path)
{
    // The single cell writes are not checked by the callers; the error state read after the close
    // is what decides whether the workbook counts as written.
    writer.WksWriterClose();
    if (writer.GetError() == 0)
        return true;
    ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
    return false;
}

// With material "ABC" and tag "1" the row is named "ABC:1" under extended tags and "ABC1"
// otherwise.
CString RowName(const CString& material, bool extendedTags, const CString& tag)
{
    return extendedTags ? material + ":" + tag : material + tag;
}

} // namespace

// Works in two passes over the same receipts, because the cost weights of the second divide by the
// period totals of the first. The paths are filled in at once, but success stays FALSE on every
// early return, so a caller must test it before using them.
GeneratedTableWorkbook BuildBuyFromReceiptsPseudoTable(CQuorModelFile& model)
{
    GeneratedTableWorkbook result;
    const CString extension = model.GetWorkbookExtension();
    result.path = GetModelFilePathIn(model.m_strModelName, "RECEIVE_BUY", extension);
    result.crdmixPath = GetModelFilePathIn(model.m_strModelName, "RECEIVE_CRDMIX", extension);

    // A scheduling periodic model may have changed its tank designations
    // since the model was opened: read them again from CRDALLOC.
    if (IsPeriodicScheduleModel(model))
        AppSession().ReadCrudeAllocations();

    SpreadHorizon h;
    if (!MakeHorizon(model, h))
        return result;
    std::vector<RawReceipt> receipts;
    CString error;
    if (!GetReceiptsAndShipments().ReadReceipts(model.m_strModelName, receipts, error))
    {
        // A failed read with an empty error text ends the build without a message.
        if (!error.IsEmpty())
            WriteRunMessage(error, RUNMSG_ERROR);
        return result;
    }
    // With no receipts at all no workbook is created. Receipts that all lie outside the horizon
    // are another case: they lead to a notice and a workbook without data rows.
    if (receipts.empty())
        return result;

    // The names are gathered from all receipts, those outside the horizon included, before either
    // pass starts. Their positions become the column numbers in the workbooks, so the lists must
    // not change afterwards.
    std::vector<CString> tanks, crudes;
    for (const RawReceipt& r : receipts)
    {
        for (const ReceiptTankAllocation& t : r.tanks)
            if (IndexOf(tanks, t.tank) < 0)
                tanks.push_back(t.tank);
        for (const ReceiptCrudeShare& c : r.crudes)
            if (IndexOf(crudes, c.crude) < 0)
                crudes.push_back(c.crude);
    }
    const size_t tankCount = tanks.size();
    const size_t periods = h.lengths.size();
    // The requested model stands in when the session has no current one.
    const double currentPeriodTime = PeriodTimeOf(AppSession().Model() ? AppSession().Model() : &model);
    const double requestedPeriodTime = PeriodTimeOf(&model);
    CCrdAllocList& allocations = AppSession().CrudeAllocations();

    // Pass 1: quantities and the tank split.
    std::vector<std::unique_ptr<ReceiveBuy>> records;
    for (const RawReceipt& r : receipts)
    {
        const double rate = 24.0 * currentPeriodTime * requestedPeriodTime * r.ratePerHour;
        // Tested before a record is made, so that a material whose receipts all lie outside the
        // horizon gets no rows.
        if (!Inside(h, r.start, r.amount, rate))
            continue;
        ReceiveBuy* record = FindByMaterial(records, r.material);
        if (record == nullptr)
        {
            auto created = std::make_unique<ReceiveBuy>();
            created->material = r.material;
            // Quantities start at 0 because each period's quantity is written; costs and tank
            // limits start at kNone so that untouched cells stay empty.
            created->quantity.assign(periods, 0.0);
            created->cost.assign(periods, kNone);
            created->tankMin.assign(periods, std::vector<double>(tankCount, kNone));
            created->tankMax.assign(periods, std::vector<double>(tankCount, kNone));
            // The raw pointer is taken before the move; the record itself keeps its address when
            // ownership passes to the vector.
            record = created.get();
            records.push_back(std::move(created));
        }
        int designatedTanks = 0;
        for (const ReceiptTankAllocation& t : r.tanks)
            if (t.amount != kNone)
                ++designatedTanks;
        // A null unit, as for a receipt without a crude mode, switches off the designation check
        // below.
        const CCrdAlloc* unit = r.crudeMode.IsEmpty() ? nullptr : allocations.Find(r.crudeMode);
        Spread(h, r.start, r.amount, rate,
               [&](size_t k, double q)
               {
                   record->quantity[k] += q;
                   for (const ReceiptTankAllocation& t : r.tanks)
                   {
                       if (t.amount == kNone)
                           continue;
                       // The index cannot be -1, since the gathering loop above has entered the
                       // tanks of every receipt.
                       const size_t j = static_cast<size_t>(IndexOf(tanks, t.tank));
                       // A tank that is not designated is only warned about; its share is still
                       // added below.
                       if (unit != nullptr && !IsDesignated(*unit, t.tank))
                       {
                           CString text;
                           // The order matters: the arguments fill the placeholders %1 to %3 of
                           // the message text.
                           const LPCTSTR args[] = {r.material, t.tank, r.crudeMode};
                           CString format;
                           format.LoadString(IDS_GEN_TANK_NOT_DESIGNATED);
                           AfxFormatStrings(text, format, args, 3);
                           WriteRunMessage(text, RUNMSG_WARNING);
                       }
                       // The tank takes the same part of the daily quantity as of the whole
                       // receipt; a receipt of amount 0 gives 0 and avoids the division.
                       const double share = r.amount != 0.0 ? t.amount / r.amount * q : 0.0;
                       // Only a receipt with a single tank amount sets a minimum. With q = 50 and
                       // all 1000 of a receipt in one tank, minimum and maximum both rise by 50;
                       // split 600 to 400 over two tanks, the maxima rise by 30 and 20 and the
                       // minima stay as they were.
                       if (designatedTanks == 1)
                           record->tankMin[k][j] = PlusNone(record->tankMin[k][j], share);
                       record->tankMax[k][j] = PlusNone(record->tankMax[k][j], share);
                   }
               });
    }

    // Pass 2: quantity-weighted costs and the crude mixes.
    std::vector<std::unique_ptr<CrdMix>> mixes;
    for (const RawReceipt& r : receipts)
    {
        if (r.cost == kNone)
            continue;
        const double rate = 24.0 * currentPeriodTime * r.ratePerHour;
        ReceiveBuy* record = FindByMaterial(records, r.material);
        // A receipt outside the horizon of the first pass has no record: no cost to add.
        if (!Spread(h, r.start, r.amount, rate,
                    [&](size_t k, double q)
                    {
                        // Adds this receipt's part of the average. With a period quantity of 400,
                        // a q of 100 at cost 20 adds 5 and a q of 300 at cost 30 adds 22.5,
                        // together 27.5. The test for a quantity above 0 keeps the division valid.
                        if (record != nullptr && record->quantity[k] != kNone && record->quantity[k] > 0.0)
                            record->cost[k] = PlusNone(record->cost[k], q / record->quantity[k] * r.cost);
                    }))
            continue;
        if (!r.crudeMix)
            continue;
        CrdMix* mix = FindByMaterial(mixes, r.material);
        if (mix == nullptr)
        {
            mixes.push_back(std::make_unique<CrdMix>());
            mix = mixes.back().get();
            mix->material = r.material;
        }
        for (const ReceiptCrudeShare& c : r.crudes)
        {
            if (c.percent == kNone)
                continue;
            // Percentages are neither added up nor averaged: the receipts of one material must
            // agree on each crude they share.
            auto it = std::find_if(mix->fractions.begin(), mix->fractions.end(),
                                   [&](const auto& f) { return f.first.Compare(c.crude) == 0; });
            if (it == mix->fractions.end())
                mix->fractions.emplace_back(c.crude, c.percent);
            else if (it->second != c.percent)
            {
                // Two different percentages, say 60 and 55 for the same crude, end the build. No
                // workbook has been created by then, and success is still FALSE.
                ShowWarningFormat4(IDS_GEN_CRUDE_MIX_CONFLICT, r.material, "%" + c.crude, FormatG(it->second),
                                   FormatG(c.percent));
                return result;
            }
        }
    }

    // RECEIVE_BUY.
    const bool xlsx = extension == "Xlsx";
    const bool extendedTags = model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    // Only a notice: the workbook is still written, with its titles and column names but no rows.
    if (records.empty())
        ShowNoticeId(IDS_GEN_RECEIVE_NONE_IN_RANGE);
    // Three fixed columns, then all minima, then all maxima. Two tanks make 7 columns, with the
    // minima in 3 and 4 and the maxima in 5 and 6.
    const int columnCount = 3 + 2 * static_cast<int>(tankCount);
    const CString title = TitleLine(IDS_GEN_RECEIVE_TITLE, h.start);
    {
        // The enclosing block destroys this writer before the one for the crude mixes is created.
        std::unique_ptr<WksWriter> buy = CreateWorkbook(result.path, xlsx, columnCount, title);
        if (!buy)
            return result;
        buy->WksWriterWriteText(2, 0, "ROWNAMES", TRUE);
        buy->WksWriterWriteText(2, 1, "COST", TRUE);
        buy->WksWriterWriteText(2, 2, "FIX", TRUE);
        const CString separator = extendedTags ? ":" : "";
        for (size_t j = 0; j < tankCount; ++j)
        {
            buy->WksWriterWriteText(2, 3 + static_cast<int>(j), "MIN" + separator + tanks[j], TRUE);
            buy->WksWriterWriteText(2, 3 + static_cast<int>(tankCount + j), "MAX" + separator + tanks[j], TRUE);
        }
        // Each material gets a row for every period, even where its quantity is 0: two materials
        // over three periods fill rows 3 to 8.
        int row = 3;
        for (const auto& record : records)
            for (size_t k = 0; k < periods; ++k, ++row)
            {
                buy->WksWriterWriteText(row, 0, RowName(record->material, extendedTags, h.tags[k]), TRUE);
                // The average daily quantity goes into the FIX column.
                buy->WksWriterWriteNumber(row, 2, record->quantity[k], -1);
                if (record->cost[k] != kNone)
                    buy->WksWriterWriteNumber(row, 1, record->cost[k], -1);
                for (size_t j = 0; j < tankCount; ++j)
                {
                    if (record->tankMin[k][j] != kNone)
                        buy->WksWriterWriteNumber(row, 3 + static_cast<int>(j), record->tankMin[k][j], -1);
                    if (record->tankMax[k][j] != kNone)
                        buy->WksWriterWriteNumber(row, 3 + static_cast<int>(tankCount + j), record->tankMax[k][j], -1);
                }
            }
        if (!CloseWorkbook(*buy, result.path))
            return result;
    }

    // RECEIVE_CRDMIX.
    result.hasCrdmix = !crudes.empty() && !mixes.empty();
    // Created even when there is no mix to write; it then holds the title rows alone, and
    // hasCrdmix tells the caller so.
    std::unique_ptr<WksWriter> crdmix = CreateWorkbook(result.crdmixPath, xlsx, columnCount, title);
    if (!crdmix)
        return result;
    if (result.hasCrdmix)
    {
        crdmix->WksWriterWriteText(2, 0, "ROWNAMES", TRUE);
        // Column 0 holds the row names, so crude i stands in column i + 1; the numbers below are
        // placed by the same rule.
        for (size_t i = 0; i < crudes.size(); ++i)
            crdmix->WksWriterWriteText(2, static_cast<int>(i) + 1, crudes[i], TRUE);
        int row = 3;
        for (const auto& mix : mixes)
        {
            // A material whose receipts gave no percentages is passed over without advancing the
            // row, which leaves no gap.
            if (mix->fractions.empty())
                continue;
            crdmix->WksWriterWriteText(row, 0, mix->material, TRUE);
            for (const auto& [crude, percent] : mix->fractions)
                crdmix->WksWriterWriteNumber(row, IndexOf(crudes, crude) + 1, percent, -1);
            ++row;
        }
    }
    if (!CloseWorkbook(*crdmix, result.crdmixPath))
        return result;
    // Reached only when both workbooks were closed without error; a failure of the second one also
    // withholds success from the finished first.
    result.success = TRUE;
    result.timeStamp = COleDateTime::GetCurrentTime();
    return result;
}

// Follows the same two passes as the receipts, without tanks or crude mixes. The records are of
// the same type, with the price kept in the cost field.
GeneratedTableWorkbook BuildSellFromShipmentsPseudoTable(CQuorModelFile& model)
{
    GeneratedTableWorkbook result;
    const CString extension = model.GetWorkbookExtension();
    result.path = GetModelFilePathIn(model.m_strModelName, "SHIP_SELL", extension);

    SpreadHorizon h;
    if (!MakeHorizon(model, h))
        return result;
    std::vector<RawShipment> shipments;
    CString error;
    if (!GetReceiptsAndShipments().ReadShipments(model.m_strModelName, shipments, error))
    {
        if (!error.IsEmpty())
            WriteRunMessage(error, RUNMSG_ERROR);
        return result;
    }
    // As with the receipts, an empty list ends the build before any workbook is created.
    if (shipments.empty())
        return result;

    const size_t periods = h.lengths.size();
    const double currentPeriodTime = PeriodTimeOf(AppSession().Model() ? AppSession().Model() : &model);
    const double requestedPeriodTime = PeriodTimeOf(&model);

    // Pass 1: quantities.
    std::vector<std::unique_ptr<ReceiveBuy>> records;
    for (const RawShipment& s : shipments)
    {
        const double rate = 24.0 * requestedPeriodTime * s.ratePerHour;
        if (!Inside(h, s.start, s.amount, rate))
            continue;
        ReceiveBuy* record = FindByMaterial(records, s.material);
        if (record == nullptr)
        {
            auto created = std::make_unique<ReceiveBuy>();
            created->material = s.material;
            created->quantity.assign(periods, 0.0);
            created->cost.assign(periods, kNone);
            record = created.get();
            records.push_back(std::move(created));
        }
        // The result can be ignored, because Inside has just accepted the same arguments.
        Spread(h, s.start, s.amount, rate, [&](size_t k, double q) { record->quantity[k] += q; });
    }
    // Pass 2: quantity-weighted prices.
    for (const RawShipment& s : shipments)
    {
        ReceiveBuy* record = FindByMaterial(records, s.material);
        if (record == nullptr || s.price == kNone)
            continue; // outside the first pass's horizon, or nothing to weigh
        Spread(h, s.start, s.amount, 24.0 * currentPeriodTime * s.ratePerHour,
               [&](size_t k, double q)
               {
                   // Weights each price by its part of the period's quantity: a q of 40 out of 160
                   // at a price of 50 adds 12.5.
                   if (record->quantity[k] != kNone && record->quantity[k] > 0.0)
                       record->cost[k] = PlusNone(record->cost[k], q / record->quantity[k] * s.price);
               });
    }

    if (records.empty())
        ShowNoticeId(IDS_GEN_SHIP_NONE_IN_RANGE);
    const bool extendedTags = model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    std::unique_ptr<WksWriter> sell =
        CreateWorkbook(result.path, extension == "Xlsx", 4, TitleLine(IDS_GEN_SHIP_TITLE, h.start));
    if (!sell)
        return result;
    // The positions here fix the column numbers used for the rows below: 1 for the price, 2 for
    // the quantity and 3 for the rate.
    const char* const headers[] = {"ROWNAMES", "PRICE", "FIX", "RATE"};
    for (int c = 0; c < 4; ++c)
        sell->WksWriterWriteText(2, c, headers[c], TRUE);
    int row = 3;
    for (const auto& record : records)
        for (size_t k = 0; k < periods; ++k, ++row)
        {
            const double quantity = record->quantity[k];
            sell->WksWriterWriteText(row, 0, RowName(record->material, extendedTags, h.tags[k]), TRUE);
            sell->WksWriterWriteNumber(row, 2, quantity, -1);
            // A period without a price keeps an empty cell instead of receiving 1e30.
            if (record->cost[k] != kNone)
                sell->WksWriterWriteNumber(row, 1, record->cost[k], -1);
            // The daily quantity as an hourly rate: 240 per day is written as 10.
            sell->WksWriterWriteNumber(row, 3, quantity > 0.0 ? quantity / 24.0 : 0.0, -1);
        }
    if (!CloseWorkbook(*sell, result.path))
        return result;
    // Set only after the workbook has been closed without error, so the time stamp belongs to a
    // complete file.
    result.success = TRUE;
    result.timeStamp = COleDateTime::GetCurrentTime();
    return result;
}
