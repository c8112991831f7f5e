/*
 * Gathers the receipts and shipments of a model into raw records, from its database first where it
 * has one and then from its workbook rows. Both public reads clear the output, check the model and
 * call their database half, which goes through WithModelDatabase so that opening, error text and
 * closing are handled in one place. The receipt read has a second stage that attaches tanks and
 * crudes to the receipts already loaded, finding them by material and start. A database failure
 * ends the read before the workbook rows are added.
 */
#include "modeldb/ModelDbReceipts.h"

#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "modeldb/ModelDatabaseService.h"
#include "modeldb/ModelDbReadContext.h"
#include "modeldb/ReceiptWorkbookRows.h"
#include "platform/db/DbRecordset.h"

#include <algorithm>
#include <map>
#include <utility>

namespace
{

// Marks a number that is absent, as distinct from a stored zero; used for costs, prices, tank
// amounts and crude percentages.
constexpr double kNone = 1e30;

// Takes a date stored either as a date value or as text. On null or text that does not parse it
// answers false and leaves date as it was, and the callers then skip the record.
bool DateOf(const CDbValue& v, double& date)
{
    if (v.IsNull())
        return false;
    if (v.GetKind() == CDbValue::kindText)
    {
        double parsed = 0;
        if (!ParseDbDateTime(v.AsText(), parsed))
            return false;
        date = parsed;
        return true;
    }
    date = v.AsDate();
    return true;
}

// Opens the model's database for one read and closes it again when it was
// closed before.
template <class Read>
BOOL WithModelDatabase(const CString& modelName, const CString& table, CString& error, Read read)
{
    error.Empty();
    // The cast gives null when the installed service is of another class; the read then ends with
    // the same message as for an unknown model.
    auto* service = dynamic_cast<CModelDatabaseService*>(&Services::Get().modelDb());
    CQuorModelFile* model = FindModelByName(modelName);
    if (service == nullptr || model == nullptr)
    {
        error = "There is no model named " + modelName + " kept in a model database.";
        return FALSE;
    }
    // Must be asked before the open below, since afterwards the answer would be yes in either case
    // and a database opened just for this read would stay open.
    const BOOL wasOpen = service->IsModelDatabaseOpen(modelName);
    if (!service->OpenModelDatabase(modelName, error))
        return FALSE;
    CDbConnection* db = service->FindConnection(modelName);
    if (db == nullptr)
        return FALSE;
    CModelDbReadContext ctx(*model, *db, table);
    const BOOL ok = read(ctx);
    // The read callback only answers false; the reason lies in the context, which ends with this
    // function, so it is copied out here.
    if (!ok)
        error = ctx.error;
    if (!wasOpen)
        service->CloseModelDatabase(modelName);
    return ok;
}

} // namespace

// The database receipts come first and are sorted among themselves; the workbook rows are appended
// after that sort and after the tank and crude columns are laid out, so neither step touches them.
BOOL CModelDbReceiptsAndShipments::ReadReceipts(const CString& modelName, std::vector<RawReceipt>& receipts,
                                                CString& error)
{
    receipts.clear();
    error.Empty();
    const CQuorModelFile* model = FindModelByName(modelName);
    if (model == nullptr)
    {
        error = "There is no model named " + modelName + ".";
        return FALSE;
    }
    // A model not kept in a model database skips this half and takes its workbook rows alone.
    if (model->m_dbConnection.IsModelDatabase() && !ReadDatabaseReceipts(modelName, receipts, error))
        return FALSE;
    return AppendReceiveRows(*model, receipts);
}

BOOL CModelDbReceiptsAndShipments::ReadDatabaseReceipts(const CString& modelName, std::vector<RawReceipt>& receipts,
                                                        CString& error)
{
    return WithModelDatabase(
        modelName, "RECEIVE", error,
        [&](CModelDbReadContext& ctx)
        {
            const CModelDbSql& s = ctx.sql;
            // The join to EE_MATERIALS is an inner one within the same model, so a receipt whose
            // material has no row there does not come back. The values are read by position below,
            // 0 to 4, so the order of the selected columns must be kept.
            auto rs = ctx.Run(BindModelQuery(
                "SELECT R.RECEIPTDATETIME" + s.As("Date") + ", M.MATERIALTAG" + s.As("Code") + ", R.RECEIPTAMOUNT" +
                    s.As("Amount") + ", R.RECEIPTRATE" + s.As("Rate") + ", R.RECEIPTCOST" + s.As("Cost") +
                    " FROM EE_RECEIPTS R, EE_MATERIALS M WHERE (R.MATERIALID = M.MATERIALID)"
                    " AND (R.MODELID = M.MODELID) AND (R.MODELID={M})",
                ctx.modelId));
            if (!rs)
                return FALSE;
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                RawReceipt r;
                if (!DateOf(rs->GetValue(0), r.start) || !TextOf(rs->GetValue(1), r.material))
                    continue;
                // Amount and rate are required and a record lacking either is dropped; a missing
                // cost only becomes kNone.
                if (rs->GetValue(2).IsNull() || rs->GetValue(3).IsNull())
                    continue;
                r.amount = rs->GetValue(2).AsDouble();
                r.ratePerHour = rs->GetValue(3).AsDouble();
                r.cost = rs->GetValue(4).IsNull() ? kNone : rs->GetValue(4).AsDouble();
                receipts.push_back(r);
            }
            // Has to be done before the index is built, because the index stores positions in this
            // vector. Being stable, the sort keeps receipts of equal material and start in the
            // order the database gave them.
            std::stable_sort(receipts.begin(), receipts.end(),
                             [](const RawReceipt& a, const RawReceipt& b)
                             {
                                 const int c = a.material.Compare(b.material);
                                 return c != 0 ? c < 0 : a.start < b.start;
                             });
            // The receipt of a material and start, found by hash instead of a search per record.
            std::map<std::pair<std::string, double>, std::size_t> index;
            // emplace keeps the first entry for a key. If receipts 3 and 4 share material and
            // start, the key leads to 3, and the tank and crude values read below all go to that
            // one.
            for (std::size_t i = 0; i < receipts.size(); ++i)
                index.emplace(std::make_pair(receipts[i].material.str(), receipts[i].start), i);

            // Tank allocations, then crude compositions: every receipt gets one
            // column per tank or crude of the model, in tag order.
            struct Part
            {
                const char* table;
                const char* otherId;
                const char* valueColumn;
                bool crudes;
            };
            // Each pass runs two queries: the first fixes which columns exist, the second fills
            // them. The crudes flag decides whether the values land in the crudes or the tanks of
            // a receipt.
            for (const Part& part : {Part{"EE_RECEIPTTANKALLOCATION", "TANKMATERIALID", "MAXALLOCATION", false},
                                     Part{"EE_RECEIPTCRUDECOMPOSITION", "CRUDEMATERIALID", "CRUDECOMPOSITION", true}})
            {
                const CString table = part.table;
                auto names = ctx.Run(BindModelQuery("SELECT DISTINCT M.MATERIALTAG FROM " + table +
                                                        " A, EE_MATERIALS M WHERE (A." + part.otherId +
                                                        " = M.MATERIALID) AND (A.MODELID = M.MODELID)"
                                                        " AND (A.MODELID={M}) ORDER BY M.MATERIALTAG",
                                                    ctx.modelId));
                if (!names)
                    return FALSE;
                // Maps a tag to its position in tags. That position is also the slot in each
                // receipt's list, so tags must grow only when the map takes a new tag.
                std::map<std::string, std::size_t> column;
                std::vector<CString> tags;
                for (; !names->IsEOF(); names->MoveNext())
                {
                    CString tag;
                    if (TextOf(names->GetValue(0), tag) && column.emplace(tag.str(), tags.size()).second)
                        tags.push_back(tag);
                }
                // Every receipt gets the full list before values are read, so a slot number is
                // valid for all of them. With tags T1 and T2, each starts as T1 = 1e30, T2 = 1e30;
                // a value for T2 then replaces slot 1 alone.
                for (RawReceipt& r : receipts)
                    for (const CString& tag : tags)
                    {
                        if (part.crudes)
                            r.crudes.push_back({tag, kNone});
                        else
                            r.tanks.push_back({tag, kNone});
                    }
                // M is the received material and M1 the tank or crude. The date and the tag of M
                // together lead back to the receipt.
                auto values =
                    ctx.Run(BindModelQuery("SELECT A.RECEIPTDATETIME, M.MATERIALTAG, M1.MATERIALTAG, A." +
                                               CString(part.valueColumn) + " FROM " + table +
                                               " A, EE_MATERIALS M, EE_MATERIALS M1"
                                               " WHERE (A.MATERIALID = M.MATERIALID) AND (A.MODELID = M.MODELID)"
                                               " AND (A." +
                                               part.otherId +
                                               " = M1.MATERIALID)"
                                               " AND (A.MODELID = M1.MODELID) AND (A.MODELID={M})"
                                               " ORDER BY M1.MATERIALTAG",
                                           ctx.modelId));
                if (!values)
                    return FALSE;
                for (; !values->IsEOF(); values->MoveNext())
                {
                    double start = 0;
                    CString code, tag;
                    // A null value is skipped like an unusable key, so the slot keeps its 1e30.
                    if (!DateOf(values->GetValue(0), start) || !TextOf(values->GetValue(1), code) ||
                        !TextOf(values->GetValue(2), tag) || values->GetValue(3).IsNull())
                        continue;
                    // The start must match exactly as a number; it passes through DateOf here as
                    // it did for the receipt. A row whose receipt was dropped above finds no entry
                    // and is passed over.
                    auto receipt = index.find({code.str(), start});
                    auto slot = column.find(tag.str());
                    if (receipt == index.end() || slot == column.end())
                        continue;
                    RawReceipt& r = receipts[receipt->second];
                    if (part.crudes)
                    {
                        r.crudes[slot->second].percent = values->GetValue(3).AsDouble();
                        // Set only once a percentage is really stored, because the crude slots
                        // exist on receipts without any composition too.
                        r.crudeMix = true;
                    }
                    else
                        r.tanks[slot->second].amount = values->GetValue(3).AsDouble();
                }
            }
            return TRUE;
        });
}

// Works as ReadReceipts does, with the SHIP rows appended behind the database records.
BOOL CModelDbReceiptsAndShipments::ReadShipments(const CString& modelName, std::vector<RawShipment>& shipments,
                                                 CString& error)
{
    shipments.clear();
    error.Empty();
    const CQuorModelFile* model = FindModelByName(modelName);
    if (model == nullptr)
    {
        error = "There is no model named " + modelName + ".";
        return FALSE;
    }
    if (model->m_dbConnection.IsModelDatabase() && !ReadDatabaseShipments(modelName, shipments, error))
        return FALSE;
    return AppendShipRows(*model, shipments);
}

// A single query is enough here, since shipments have no tanks or crudes. Nothing is sorted, and
// the query has no ORDER BY, so callers cannot count on an order by material or date.
BOOL CModelDbReceiptsAndShipments::ReadDatabaseShipments(const CString& modelName, std::vector<RawShipment>& shipments,
                                                         CString& error)
{
    return WithModelDatabase(modelName, "SHIP", error,
                             [&](CModelDbReadContext& ctx)
                             {
                                 const CModelDbSql& s = ctx.sql;
                                 auto rs = ctx.Run(BindModelQuery(
                                     "SELECT S.SHIPMENTDATETIME" + s.As("Date") + ", M.MATERIALTAG" + s.As("Code") +
                                         ", S.SHIPMENTAMOUNT" + s.As("Amount") + ", S.SHIPMENTRATE" + s.As("Rate") +
                                         ", S.SHIPMENTPRICE" + s.As("Price") +
                                         " FROM EE_SHIPMENTS S, EE_MATERIALS M WHERE (S.MATERIALID = M.MATERIALID)"
                                         " AND (S.MODELID = M.MODELID) AND (S.MODELID={M})",
                                     ctx.modelId));
                                 if (!rs)
                                     return FALSE;
                                 for (; !rs->IsEOF(); rs->MoveNext())
                                 {
                                     RawShipment sh;
                                     // The same rules as for receipts: date, material, amount and
                                     // rate must be there, or the shipment is left out without a
                                     // message.
                                     if (!DateOf(rs->GetValue(0), sh.start) || !TextOf(rs->GetValue(1), sh.material))
                                         continue;
                                     if (rs->GetValue(2).IsNull() || rs->GetValue(3).IsNull())
                                         continue;
                                     sh.amount = rs->GetValue(2).AsDouble();
                                     sh.ratePerHour = rs->GetValue(3).AsDouble();
                                     // A missing price becomes 1e30, so it stays distinct from a
                                     // price of zero.
                                     sh.price = rs->GetValue(4).IsNull() ? kNone : rs->GetValue(4).AsDouble();
                                     shipments.push_back(sh);
                                 }
                                 return TRUE;
                             });
}

void InstallModelDbReceiptsAndShipments()
{
    // The unique_ptr hands ownership over, so the object outlives this call.
    SetReceiptsAndShipments(std::make_unique<CModelDbReceiptsAndShipments>());
}
