/*
 * Forwards the engine's table calls to the installed result table writer, and copies a model's
 * settings and property formulas into result tables through the same writer. The engine's calls
 * turn text with a length into strings and reduce the writer's answers to 1 or 0. The copy wraps
 * each table in a small class that must be opened and declared before records are added, filled
 * and updated. Its steps run in a fixed order and stop at the first nonzero code: 2 when the model
 * is not found or a table cannot be opened or declared, 4 when a record cannot be written.
 */
#include "host/HostResultTables.h"

#include "appcore/AppSession.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/RunLog.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/settings/SecretSettings.h"
#include "platform/afx/StringList.h"

#include <cstddef>
#include <initializer_list>

namespace
{

// The length is tested before the cast because a negative int would become a huge std::size_t.
// Null text or a length of 0 gives an empty string.
CString EngineText(const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return CString();
    return formats::FixedFieldText(text, static_cast<std::size_t>(length));
}

// Shared by the field definition calls below. Text is the one kind that brings a size from the
// engine; the others pass 0.
int Define(QuorHandle table, const char* field, int fieldLength, ResultFieldKind kind, int size, int flag)
{
    return GetResultTableWriter().DefineField(table, EngineText(field, fieldLength), kind, size, flag != 0) ? 1 : 0;
}

// Blanks at the end removed, cut to the field's width.
CString FieldText(CString text, int width)
{
    // The trim comes before the cut, so a blank just inside the width stays: "ab cd" at width 3
    // gives "ab ".
    text.TrimRight(' ');
    return text.Left(width);
}

// One table written by the settings copy through the installed writer.
class SettingsTable
{
public:
    // The table is opened under the name of the main model, also when the settings being copied
    // belong to a local model; without a main model the name is empty. A failed open leaves the
    // handle 0.
    explicit SettingsTable(const char* name) : m_writer(GetResultTableWriter())
    {
        const CQuorModelFile* openModel = AppSession().Model();
        const CString model = openModel ? openModel->m_strModelName : CString();
        m_handle = m_writer.OpenTable(name, model);
    }
    bool IsOpen() const { return m_handle != 0; }

    struct Field
    {
        const char* name;
        ResultFieldKind kind;
        int size;
        int flag;
    };
    // Opens the declarations, declares the fields in order and ends them.
    bool Declare(std::initializer_list<Field> fields)
    {
        // A failed open shows up here as false, so callers test only Declare and need no check
        // after the constructor.
        if (!IsOpen())
            return false;
        for (const Field& f : fields)
            if (!m_writer.DefineField(m_handle, f.name, f.kind, f.size, f.flag != 0))
                return false;
        // Reached only when the writer accepted all the fields; a refused field returns earlier,
        // with the declarations not ended.
        return m_writer.EndDefineFields(m_handle, TRUE) != FALSE;
    }

    // One record is Add, then its values, then Update. Each call returns a bool so that a record
    // can be written as one && chain, in which a failed step keeps Update from running.
    bool Add() { return m_writer.AddNewRecord(m_handle) != FALSE; }
    bool Long(const char* field, long value) { return m_writer.SetInteger(m_handle, field, value) != FALSE; }
    bool Double(const char* field, double value) { return m_writer.SetDouble(m_handle, field, value) != FALSE; }
    bool Date(const char* field, double value) { return m_writer.SetDateTime(m_handle, field, value) != FALSE; }
    bool Text(const char* field, const CString& text) { return m_writer.SetText(m_handle, field, text) != FALSE; }
    bool Update() { return m_writer.UpdateRecord(m_handle) != FALSE; }

private:
    IResultTableWriter& m_writer;
    ResultTableHandle m_handle = 0;
};

constexpr ResultFieldKind kLong = ResultFieldKind::LongInteger;
constexpr ResultFieldKind kText = ResultFieldKind::Text;
constexpr ResultFieldKind kDouble = ResultFieldKind::Double;
constexpr ResultFieldKind kDate = ResultFieldKind::Date;

// The model of that name: the main model or a loaded local model (names
// compared ignoring case); null when there is none.
CQuorModelFile* FindRunModel(const CString& name)
{
    // The main model is tried first, so it wins over a local model of the same name.
    IAppSession& session = AppSession();
    if (session.Model() && session.Model()->m_strModelName.CompareNoCase(name) == 0)
        return session.Model();
    return session.EnsureLocalModels().FindFile(name, true);
}

// SETTINGTYPEID of a setting's value type; -1 for a type that is not written.
int SettingTypeId(int valueType)
{
    // These ids are also the positions in the description list that fills EC_SETTINGTYPES (0 Text,
    // 1 Long Integer, 2 Double, 3 DateTime). A new type needs an entry in both places, and a case
    // in WriteSettingRecords.
    switch (valueType)
    {
    case SETTING_TYPE_STRING: return 0;
    case SETTING_TYPE_INT: return 1;
    case SETTING_TYPE_DOUBLE: return 2;
    case SETTING_TYPE_DATETIME: return 3;
    default: return -1;
    }
}

// Writes the records of one setting: one, or one per item of a list setting.
int WriteSettingRecords(SettingsTable& t, CModelSettingValues& settings, CSettingItem& item, int modelNumber,
                        double updateTime)
{
    const int type = SettingTypeId(item.GetValueType());
    // A type that is not written counts as success; otherwise one such setting would end the whole
    // copy.
    if (type < 0)
        return 0;
    // 50 is the declared size of SETTINGNAME. The list names compared below are shorter, so the
    // cut does not affect them.
    const CString name = item.GetName().Left(50);
    CStringList items;
    // -1 marks a setting with a single record; list settings count their records from 0.
    long sequence = -1;
    if (name == "SelectedFeedstocks" || name == "SelectedProducts" || name == "SelectedCapacities")
    {
        SplitQuotedItems(item.GetValueText(), items);
        sequence = 0;
    }
    else if (name == "AdditionalArchiveDirectories")
    {
        settings.SplitQuotedTextSetting(items);
        sequence = 0;
    }
    // A list of three items gives records with SEQUENCEORDER 0, 1 and 2. An empty list still gives
    // one record, numbered 0, with the setting's own text. Only the text case takes items off the
    // list, so the settings treated as lists must be of string type for the loop to end.
    for (;;)
    {
        bool ok = t.Add() && t.Long("MODELID", modelNumber) && t.Long("CASEID", 0) &&
                  t.Long("SEQUENCEORDER", sequence) && t.Text("SETTINGNAME", name) && t.Long("SETTINGTYPEID", type);
        if (ok)
        {
            switch (type)
            {
            case 0:
            {
                // A secret (a password, the output connection text) is written masked.
                CString value = items.IsEmpty() ? MaskedSettingValue(name, item.GetValueText()) : items.RemoveHead();
                // 255 is the declared size of TEXTVAL.
                ok = t.Text("TEXTVAL", FieldText(value, 255));
                break;
            }
            // The casts rely on GetValueType naming the item's real class, since type was derived
            // from it.
            case 1: ok = t.Long("LONGVAL", static_cast<CSettingInt&>(item).GetValue()); break;
            case 2: ok = t.Double("DOUBLEVAL", static_cast<CSettingDouble&>(item).GetValue()); break;
            default: ok = t.Date("DATETIMEVAL", static_cast<CSettingDateTime&>(item).GetValue()); break;
            }
        }
        // Update comes last because it completes the record; ok in front skips all of this once a
        // value has failed.
        ok = ok && t.Long("USERID", 1) && t.Long("UPDATEUSERID", 1) && t.Date("UPDATEDATETIME", updateTime) &&
             t.Update();
        if (!ok)
            return 4;
        // A single record ends here, as does a list whose last item has just been taken.
        if (sequence == -1 || items.IsEmpty())
            return 0;
        ++sequence;
    }
}

} // namespace

extern "C"
{
    // Both names come with their lengths; the open mode and the alreadyOpen pointer go to the
    // writer unchanged.
    QuorHandle DbOpenTable(const char* tableName, int tableNameLength, const char* modelName, int modelNameLength,
                           int openMode, int* alreadyOpen)
    {
        return GetResultTableWriter().OpenTable(EngineText(tableName, tableNameLength),
                                                EngineText(modelName, modelNameLength), openMode, alreadyOpen);
    }

    int DbDefineTextField(QuorHandle table, const char* field, int fieldLength, int size, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::Text, size, flag);
    }
    int DbDefineDoubleField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::Double, 0, flag);
    }
    int DbDefineMemoField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::Memo, 0, flag);
    }
    int DbDefineShortIntegerField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::ShortInteger, 0, flag);
    }
    int DbDefineLongIntegerField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::LongInteger, 0, flag);
    }
    int DbDefineDateField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::Date, 0, flag);
    }
    int DbDefineTimeField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::Time, 0, flag);
    }
    int DbDefineTimeStampField(QuorHandle table, const char* field, int fieldLength, int flag)
    {
        return Define(table, field, fieldLength, ResultFieldKind::TimeStamp, 0, flag);
    }
    // As in the other calls, any nonzero flag counts as true and any nonzero answer of the writer
    // becomes exactly 1.
    int DbEndDefineFields(QuorHandle table, int flag)
    {
        return GetResultTableWriter().EndDefineFields(table, flag != 0) ? 1 : 0;
    }
    int DbAddNewRecord(QuorHandle table)
    {
        return GetResultTableWriter().AddNewRecord(table) ? 1 : 0;
    }
    int DbEditRecord(QuorHandle table)
    {
        return GetResultTableWriter().EditRecord(table) ? 1 : 0;
    }
    int DbUpdateRecord(QuorHandle table)
    {
        return GetResultTableWriter().UpdateRecord(table) ? 1 : 0;
    }
    // A null or zero-length text is passed on as an empty string; the call is not skipped.
    int DbSetTextValue(QuorHandle table, const char* field, int fieldLength, const char* text, int textLength)
    {
        return GetResultTableWriter().SetText(table, EngineText(field, fieldLength), EngineText(text, textLength)) ? 1
                                                                                                                   : 0;
    }
    int DbSetDoubleValue(QuorHandle table, const char* field, int fieldLength, double value)
    {
        return GetResultTableWriter().SetDouble(table, EngineText(field, fieldLength), value) ? 1 : 0;
    }
    int DbSetShortIntegerValue(QuorHandle table, const char* field, int fieldLength, int value)
    {
        return GetResultTableWriter().SetShortInteger(table, EngineText(field, fieldLength), value) ? 1 : 0;
    }
    int DbSetIntegerValue(QuorHandle table, const char* field, int fieldLength, int value)
    {
        return GetResultTableWriter().SetInteger(table, EngineText(field, fieldLength), value) ? 1 : 0;
    }
    int DbSetDateTimeValue(QuorHandle table, const char* field, int fieldLength, double oleDate)
    {
        return GetResultTableWriter().SetDateTime(table, EngineText(field, fieldLength), oleDate) ? 1 : 0;
    }

    // Handle 0 is answered here with -1 and does not reach the writer. HostSetTableHandleField
    // ignores it in the same way.
    int HostGetTableHandleField(QuorHandle table)
    {
        return table == 0 ? -1 : GetResultTableWriter().GetHandleField(table);
    }

    void HostSetTableHandleField(QuorHandle table, int value)
    {
        if (table != 0)
            GetResultTableWriter().SetHandleField(table, value);
    }

    // Writes the settings, the setting types, the formulas and the server table in that order.
    // Returns 0 when all succeed. A failure ends the copy but does not undo the tables already
    // written.
    int HostWriteSettingsToResultsDatabase(int modelNumber, double updateTime, const char* modelName256)
    {
        const CString name = EngineText(modelName256, 256);
        CQuorModelFile* model = FindRunModel(name);
        if (model == nullptr)
        {
            WriteRunMessage("The settings of model " + name +
                                " were not written to the results database: the run has no model of that name.",
                            RUNMSG_ERROR);
            return 2;
        }

        // The sizes 50 and 255 match the cuts made in WriteSettingRecords, and the field names
        // must match those it sets.
        SettingsTable settings("EE_SETTINGS");
        if (!settings.Declare({{"MODELID", kLong, 0, 1},
                               {"CASEID", kLong, 0, 1},
                               {"SEQUENCEORDER", kLong, 0, 1},
                               {"SETTINGNAME", kText, 50, 0},
                               {"SETTINGTYPEID", kLong, 0, 1},
                               {"TEXTVAL", kText, 255, 1},
                               {"LONGVAL", kLong, 0, 1},
                               {"DOUBLEVAL", kDouble, 0, 1},
                               {"DATETIMEVAL", kDate, 0, 1},
                               {"USERID", kLong, 0, 1},
                               {"UPDATEUSERID", kLong, 0, 1},
                               {"UPDATEDATETIME", kDate, 0, 1}}))
            return 2;
        CModelSettingValues& values = model->m_settings;
        for (POSITION pos = values.m_list.GetHeadPosition(); pos != nullptr;)
        {
            // GetNext also moves pos forward, which is why the loop header has no step.
            CSettingItem* item = values.m_list.GetNext(pos);
            if (int rc = WriteSettingRecords(settings, values, *item, modelNumber, updateTime); rc != 0)
                return rc;
        }

        // Gives the SETTINGTYPEID values of EE_SETTINGS their descriptions. All four are written,
        // whichever types the model uses.
        SettingsTable types("EC_SETTINGTYPES");
        if (!types.Declare({{"SETTINGTYPEID", kLong, 0, 1}, {"DESCRIPTION", kText, 50, 0}}))
            return 2;
        const char* const descriptions[] = {"Text", "Long Integer", "Double", "DateTime"};
        for (int id = 0; id < 4; ++id)
            if (!(types.Add() && types.Long("SETTINGTYPEID", id) && types.Text("DESCRIPTION", descriptions[id]) &&
                  types.Update()))
                return 4;

        if (int rc = WritePropertyFormulasToResultsDatabase(modelNumber, updateTime, *model); rc != 0)
            return rc;
        return DefineServersTableInResultsDatabase(modelNumber, updateTime, *model);
    }

} // extern "C"

// Spreads each formula over several records that share a FORMULAID and are numbered by
// SEQUENCEORDER. FORMULAID is the index in the model's list, not the engine's handle. Suppressed
// formulas are written too, marked by a "Y".
int WritePropertyFormulasToResultsDatabase(int modelNumber, double updateTime, CQuorModelFile& model)
{
    SettingsTable t("EE_PROPERTYFORMULAS");
    if (!t.Declare({{"MODELID", kLong, 0, 1},
                    {"FORMULAID", kLong, 0, 1},
                    {"SEQUENCEORDER", kLong, 0, 1},
                    {"FORMULAVAL", kText, 254, 1},
                    {"UPDATEUSERID", kLong, 0, 1},
                    {"UPDATEDATETIME", kDate, 0, 1}}))
        return 2;
    for (int i = 0; i < model.m_formulas.GetSize(); ++i)
    {
        const CPropertyCalculation& f = *model.m_formulas[i];
        // The order of the additions is the record layout, because the index becomes
        // SEQUENCEORDER. With 2 starting and 2 ending values: 0 name, 1 expression, 2 decreasing,
        // 3 suppressed, 4 comment, 5 description, 6 the count "2", 7 and 8 starting, 9 and 10
        // ending values.
        CStringArray attributes;
        attributes.Add(f.m_strPropertyName);
        attributes.Add(f.GetExpression());
        // The flag is written as it stands; unlike HostGetPropertyFormula, nothing here decides it
        // again.
        attributes.Add(f.m_bDecreasing ? "Y" : "N");
        attributes.Add(f.m_bSuppressed ? "Y" : "N");
        attributes.Add(f.m_strComment);
        attributes.Add(f.m_strDescription);
        CString count;
        // Tells a reader where the ending values begin: at 7 plus this count. Their own number is
        // not stored and follows from the records left.
        count.Format("%d", static_cast<int>(f.m_startingValues.GetSize()));
        attributes.Add(count);
        for (int k = 0; k < f.m_startingValues.GetSize(); ++k)
            attributes.Add(FormulaRangeValueText(f.m_startingValues[k]));
        for (int k = 0; k < f.m_endingValues.GetSize(); ++k)
            attributes.Add(FormulaRangeValueText(f.m_endingValues[k]));
        for (int k = 0; k < attributes.GetSize(); ++k)
            if (!(t.Add() && t.Long("MODELID", modelNumber) && t.Long("FORMULAID", i) && t.Long("SEQUENCEORDER", k) &&
                  t.Text("FORMULAVAL", attributes[k]) && t.Long("UPDATEUSERID", 1) &&
                  t.Date("UPDATEDATETIME", updateTime) && t.Update()))
                return 4;
    }
    return 0;
}

// Declares the table and adds no records, so it needs none of its parameters. The layout is that
// of EE_PROPERTYFORMULAS with SERVERVAL in place of FORMULAVAL. Returns 0, or 2 when the table
// cannot be opened or declared, which becomes the result of the whole settings copy.
int DefineServersTableInResultsDatabase(int /*modelNumber*/, double /*updateTime*/, CQuorModelFile& /*model*/)
{
    SettingsTable t("EE_SISERVERS");
    return t.Declare({{"MODELID", kLong, 0, 1},
                      {"FORMULAID", kLong, 0, 1},
                      {"SEQUENCEORDER", kLong, 0, 1},
                      {"SERVERVAL", kText, 254, 1},
                      {"UPDATEUSERID", kLong, 0, 1},
                      {"UPDATEDATETIME", kDate, 0, 1}})
               ? 0
               : 2;
}
