// Settings and property formulas of a model kept in the model database
// (EE_SETTINGS, EE_PROPERTYFORMULAS). Reading fills temporaries, ordered by
// setting and piece, that replace the model's values only when both reads
// succeed; saving is one transaction with typed bound values; the secret
// settings travel only in the model file's protected form.
#include "modeldb/ModelDatabaseService.h"

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "modeldb/ModelDbReadContext.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SecretSettings.h"
#include "model/settings/SettingItem.h"
#include "platform/afx/OleDateTime.h"
#include "platform/bridge/TextProtection.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "util/MessageBoxes.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

// These codes are stored in SETTINGTYPEID and also serve as offsets into the value columns of the
// settings query, so their numbers and their order must not change.
enum
{
    kTypeText = 0,
    kTypeLong = 1,
    kTypeDouble = 2,
    kTypeDate = 3
};

// Groups the value types of the setting classes into the four stored kinds. Whatever is not 3, 4
// or 5 counts as text, and the save relies on this when it casts the item to its class.
int TypeCodeOf(const CSettingItem& item)
{
    switch (item.GetValueType())
    {
    case 3: return kTypeLong;
    case 4: return kTypeDouble;
    case 5: return kTypeDate;
    default: return kTypeText;
    }
}

// Names the column the save writes for a kind; it must agree with the column the read picks by
// offset.
const char* ColumnOf(int typeCode)
{
    switch (typeCode)
    {
    case kTypeLong: return "LONGVAL";
    case kTypeDouble: return "DOUBLEVAL";
    case kTypeDate: return "DATETIMEVAL";
    default: return "TEXTVAL";
    }
}

// Asked by both the read and the save, so an excluded setting neither comes from the database nor
// goes into it.
bool IsLocalOnly(const CString& name)
{
    return IsExcludedFromModelDatabase(name);
}

// One value to apply to one setting.
struct PendingSetting
{
    // Points into the model's own settings list and is not owned here.
    CSettingItem* item;
    int typeCode;
    CString text;    // the value or the joined list; a number as the database holds it
    double real = 0; // a date
};

} // namespace

// Works in two phases. Settings and formulas are first collected in local lists, and the model is
// changed only after the second query has succeeded, so a database error leaves its old values
// whole.
BOOL CModelDatabaseService::ReadSettingsFromModelDatabase(const CString& modelName, long modelId, CString& error)
{
    error.Empty();
    CQuorModelFile* model = FindModelByName(modelName);
    if (model == nullptr)
    {
        error = "There is no model named " + modelName + ".";
        return FALSE;
    }
    CDbConnection* db = FindConnection(modelName);
    if (db == nullptr)
    {
        error = "The model database of model " + modelName + " is not open.";
        return FALSE;
    }
    // This context has no kept results and no announcement, so both queries go to the database and
    // no table is announced.
    CModelDbReadContext ctx(*model, *db, "EE_SETTINGS");

    // Settings, ordered by setting and piece so list items join in order.
    auto rs = ctx.Run(BindModelQuery("SELECT MODELID, CASEID, SEQUENCEORDER, SETTINGNAME, SETTINGTYPEID, TEXTVAL,"
                                     " LONGVAL, DOUBLEVAL, DATETIMEVAL FROM EE_SETTINGS WHERE (MODELID={M})"
                                     " ORDER BY SETTINGNAME, SEQUENCEORDER",
                                     modelId));
    if (!rs)
    {
        error = ctx.error;
        return FALSE;
    }
    std::vector<PendingSetting> pending;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString name;
        // DatabaseModelID is passed over even when the database has a row for it, so this read
        // never changes it.
        if (!TextOf(rs->GetValue(3), name) || name == "DatabaseModelID" || IsLocalOnly(name))
            continue;
        // A setting name the model does not know, or a row without a type, is skipped silently.
        CSettingItem* item = model->m_settings.m_list.FindByName(name);
        if (item == nullptr || rs->GetValue(4).IsNull())
            continue;
        const int typeCode = static_cast<int>(rs->GetValue(4).AsInt());
        if (typeCode != TypeCodeOf(*item))
            continue; // a value of another kind never reaches the setting
        // The value columns follow at 5 in the order of the type codes: a double, code 2, is read
        // from column 7, DOUBLEVAL. The comparison above limits the code to 0 to 3, so the index
        // stays within 5 to 8.
        const CDbValue& value = rs->GetValue(5 + typeCode);
        if (value.IsNull())
            continue;
        PendingSetting p{item, typeCode, CString()};
        if (typeCode == kTypeText)
        {
            if (value.GetKind() != CDbValue::kindText)
                continue;
            CString text = value.AsText();
            if (IsSecretSetting(name))
            {
                // Accepted only in protected form.
                CString plain, reason;
                // A secret that is not protected or cannot be opened is skipped, and the model
                // keeps the value it has.
                if (!IsProtectedText(text) || !UnprotectText(text, plain, reason))
                    continue;
                text = plain;
            }
            // A null or negative sequence marks a whole value, 0 starts a list and a higher one
            // continues it.
            const long sequence = rs->GetValue(2).IsNull() ? -1 : static_cast<long>(rs->GetValue(2).AsInt());
            if (sequence < 0)
                p.text = text;
            else
            {
                CStringList items;
                // Rows 0 = A and 1 = B of one setting end as one entry: B finds A's entry last in
                // pending, splits it into items, removes it, and joins A and B anew. This needs
                // the query's ORDER BY, which keeps the pieces of a setting together.
                if (sequence > 0 && !pending.empty() && pending.back().item == item)
                {
                    SplitQuotedItems(pending.back().text, items);
                    pending.pop_back();
                }
                items.AddTail(text);
                JoinQuotedItems(items, p.text);
            }
        }
        else if (typeCode == kTypeDate)
            p.real = value.AsDate();
        else
            p.text = value.AsText(); // a number as the database holds it, checked as written
        pending.push_back(p);
    }
    rs.reset();

    auto formulas = ctx.Run(BindModelQuery("SELECT MODELID, FORMULAID, SEQUENCEORDER, FORMULAVAL"
                                           " FROM EE_PROPERTYFORMULAS WHERE (MODELID={M})"
                                           " ORDER BY FORMULAID, SEQUENCEORDER",
                                           modelId));
    if (!formulas)
    {
        error = ctx.error;
        return FALSE;
    }
    // Held by unique_ptr so that formulas already built are freed if the read ends before they
    // reach the model.
    std::vector<std::unique_ptr<CPropertyCalculation>> read;
    long previous = -1;
    long startingCount = 0;
    for (; !formulas->IsEOF(); formulas->MoveNext())
    {
        if (formulas->GetValue(1).IsNull() || formulas->GetValue(2).IsNull())
            continue;
        const long id = static_cast<long>(formulas->GetValue(1).AsInt());
        const long piece = static_cast<long>(formulas->GetValue(2).AsInt());
        CString text;
        TextOf(formulas->GetValue(3), text);
        // The rows arrive sorted by formula, so a changed id means a new formula. The empty test
        // covers the first row, whose id could equal the initial -1.
        if (read.empty() || id != previous)
        {
            read.push_back(std::make_unique<CPropertyCalculation>());
            previous = id;
            startingCount = 0;
        }
        CPropertyCalculation& f = *read.back();
        // The piece numbers are the positions the save gives to its pieces. A piece without a row
        // leaves the new object's own default.
        switch (piece)
        {
        case 0: f.m_strPropertyName = text; break;
        case 1: f.SetExpression(text); break;
        case 2: f.m_bDecreasing = text == "Y"; break;
        case 3: f.m_bSuppressed = text == "Y"; break;
        case 4: f.m_strComment = text; break;
        case 5: f.m_strDescription = text; break;
        // The number of starting values has to be known before piece 7 is read; sorting by
        // SEQUENCEORDER ensures that.
        case 6: startingCount = std::atol(text); break;
        default:
            if (piece > 6)
            {
                const double value = text == "EMPTY" ? 1e30 : std::atof(text);
                // Starting values take the pieces from 7 on and ending values follow. With a count
                // of 2, pieces 7 and 8 give 5 and 6 and are starting values, while piece 9 gives 7
                // and is the first ending value.
                if (piece - startingCount < 7)
                    f.m_startingValues.Add(value);
                else
                    f.m_endingValues.Add(value);
            }
            break;
        }
    }

    // Both reads succeeded: the model takes what was read, each value
    // through the settings' one check (a refused one is named with the value
    // as the database holds it, and a run of the model stops on it).
    for (const PendingSetting& p : pending)
    {
        // Only a setting whose own type code is the date code gets here with kTypeDate, which is
        // what makes the cast valid.
        if (p.typeCode == kTypeDate)
            static_cast<CSettingDateTime*>(p.item)->SetValue(COleDateTime(p.real));
        else
            model->TakeSettingValue(*p.item, p.text, "the model database");
    }
    // The old formulas go even when the database holds none, so the model then ends without
    // formulas. release passes each new one to the model's list.
    model->m_formulas.DeleteAll();
    for (auto& f : read)
        model->m_formulas.Add(f.release());
    return TRUE;
}

// Writes settings and formulas in one transaction, so a database error leaves the stored values as
// they were. Problems are shown to the user here, and the caller only gets FALSE.
BOOL CModelDatabaseService::SaveSettingsToModelDatabase(const CString& modelName)
{
    CQuorModelFile* model = FindModelByName(modelName);
    CDbConnection* db = FindConnection(modelName);
    if (model == nullptr || db == nullptr)
    {
        ShowWarning("The settings of model " + modelName + " cannot be saved: its model database is not open.");
        return FALSE;
    }
    if (db->IsReadOnly() || db->IsAccessInput())
    {
        ShowWarning("The settings of model " + modelName +
                    " cannot be saved: its model database is a read-only Access file.");
        return FALSE;
    }
    const long modelId = model->m_settings.m_DatabaseModelID.GetValue();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CString stamp = now.Format("%m/%d/%Y %H:%M:%S");
    // Holds the latest statement and lives outside the try block, so the handler can name the one
    // that failed.
    CString failing;
    try
    {
        db->BeginTrans();
        POSITION pos = model->m_settings.m_list.GetHeadPosition();
        while (pos)
        {
            CSettingItem* item = model->m_settings.m_list.GetNext(pos);
            const CString name = item->GetName().Left(50);
            if (IsLocalOnly(item->GetName()))
                continue;
            const int typeCode = TypeCodeOf(*item);
            // Stays null for an empty text or an unusable date, and the UPDATE then clears the
            // value of an existing row.
            CDbValue value;
            if (typeCode == kTypeText)
            {
                CString text = static_cast<CSettingStr*>(item)->GetValue();
                if (!text.IsEmpty() && IsSecretSetting(name))
                {
                    CString sealed, reason;
                    // Leaving the loop step here also skips the UPDATE, so a row the database
                    // already has for this secret stays unchanged.
                    if (!ProtectText(text, sealed, reason))
                    {
                        WriteRunMessage("The setting " + name + " is not saved to the model database: " + reason,
                                        RUNMSG_WARNING);
                        continue;
                    }
                    // Cut to the column's width, a protected text would no
                    // longer open: such a secret is not saved at all.
                    if (sealed.GetLength() > 255)
                    {
                        WriteRunMessage("The setting " + name +
                                            " is not saved to the model database: its protected form is longer "
                                            "than the 255 characters the database keeps.",
                                        RUNMSG_WARNING);
                        continue;
                    }
                    text = sealed;
                }
                // A plain text longer than 255 characters is stored cut to that length.
                if (!text.IsEmpty())
                    value = CDbValue(text.Left(255));
            }
            else if (typeCode == kTypeLong)
                value = CDbValue(static_cast<long long>(static_cast<CSettingInt*>(item)->GetValue()));
            else if (typeCode == kTypeDouble)
                value = CDbValue(static_cast<CSettingDouble*>(item)->GetValue());
            else
            {
                const COleDateTime& date = static_cast<CSettingDateTime*>(item)->GetValue();
                // A date that is not valid or lies below 10.0 is stored as null.
                if (date.GetStatus() == COleDateTime::valid && date.m_dt >= 10.0)
                    value = CDbValue::FromDate(date.m_dt);
            }
            const CString column = ColumnOf(typeCode);
            failing = "UPDATE EE_SETTINGS SET " + column +
                      " = ?, UPDATEDATETIME = ? WHERE (SETTINGNAME = ?) AND (MODELID = ?)";
            const long long changed = db->Execute(failing, {value, stamp, name, static_cast<long long>(modelId)});
            // An INSERT is needed only when no row was changed and there is something to store. A
            // setting with a null value and no row gets none.
            if (changed > 0 || value.IsNull())
                continue;
            // Sequence -1 marks the row as a whole value for the read. The parameters follow the
            // column list, so the stamp comes before the value here, while in the UPDATE the value
            // comes first.
            failing = "INSERT INTO EE_SETTINGS (MODELID, CASEID, SEQUENCEORDER, SETTINGNAME, SETTINGTYPEID, USERID,"
                      " UPDATEUSERID, UPDATEDATETIME, " +
                      column + ") VALUES (?, 0, -1, ?, ?, 1, 1, ?, ?)";
            db->Execute(failing, {static_cast<long long>(modelId), name, typeCode, stamp, value});
        }

        // The stored formulas are replaced as a set: ids are list positions, so updating single
        // rows could leave pieces of removed formulas behind. The delete is undone with the rest
        // if an insert fails.
        failing = "DELETE FROM EE_PROPERTYFORMULAS WHERE (MODELID = ?)";
        db->Execute(failing, {static_cast<long long>(modelId)});
        failing = "INSERT INTO EE_PROPERTYFORMULAS (MODELID, FORMULAID, SEQUENCEORDER, FORMULAVAL, UPDATEUSERID,"
                  " UPDATEDATETIME) VALUES (?, ?, ?, ?, 1, ?)";
        for (int i = 0; i < model->m_formulas.GetSize(); ++i)
        {
            const CPropertyCalculation& f = *model->m_formulas[i];
            // The position in this list becomes SEQUENCEORDER, so the order must match the cases
            // of the read: name 0, expression 1, the two flags 2 and 3, comment 4, description 5,
            // count 6, then the range values.
            std::vector<CString> pieces = {f.m_strPropertyName,         f.GetExpression(), f.m_bDecreasing ? "Y" : "N",
                                           f.m_bSuppressed ? "Y" : "N", f.m_strComment,    f.m_strDescription};
            CString count;
            count.Format("%d", static_cast<int>(f.m_startingValues.GetSize()));
            pieces.push_back(count);
            for (int k = 0; k < f.m_startingValues.GetSize(); ++k)
                pieces.push_back(FormulaRangeValueText(f.m_startingValues[k]));
            for (int k = 0; k < f.m_endingValues.GetSize(); ++k)
                pieces.push_back(FormulaRangeValueText(f.m_endingValues[k]));
            // An empty piece gets no row but still uses up its number, so the later ones keep
            // theirs: with no comment, piece 4 is missing and the description is still 5.
            for (std::size_t k = 0; k < pieces.size(); ++k)
                if (!pieces[k].IsEmpty())
                    db->Execute(failing, {static_cast<long long>(modelId), i, static_cast<int>(k), pieces[k], stamp});
        }
        db->CommitTrans();
    }
    catch (CDbException* e)
    {
        // Copied first because Delete destroys the exception that holds the text.
        const CString reason = e->m_strError;
        e->Delete();
        // The exception may come from BeginTrans itself, when there is no transaction to roll
        // back.
        if (db->InTransaction())
            db->Rollback();
        const CString text = "The settings of model " + modelName +
                             " could not be saved to its model database: " + reason + "\nSQL: " + failing;
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        return FALSE;
    }
    return TRUE;
}
