/*
 * Walks the rows of a case in order and writes each value into the model setting of that name,
 * then into the partner setting if kPartners lists one. ApplyOne does both writes and chooses the
 * conversion by the type of the setting it finds, so a setting and its partner may differ in type.
 * A later row overwrites what an earlier one set.
 */
#include "run/CaseSettings.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/afx/OleDateTime.h"

#include <cmath>

namespace
{
struct Partner
{
    const char* name;
    const char* partner;
};
constexpr Partner kPartners[] = {
    {"XPENALTY", "XDR_PeriodSpanningBlendRecipePenalty"},
    {"VPENALTY", "XDR_VirtualPoolingPenalty"},
    {"RPENALTY", "XDR_PropertyRecursionPenalty"},
    {"P2", "XDR_InitialPeriod2PeriodErrorDistributionFactor"},
    {"M2M", "XDR_InitialModel2ModelErrorDistributionFactor"},
    {"RECINVSP", "XDR_InventorySpecBlendsInRecursedPools"},
    {"PGuessMethod", "XDR_PGuessOptions"},
    {"MINSIPASS", "XDR_MINSIPASS"},
    {"MAXSIPASS", "XDR_MAXSIPASS"},
};

void ApplyOne(CModelSettingValues& settings, const char* name, const CString& text, double value)
{
    CSettingItem* item = settings.m_list.FindByName(name);
    if (item == nullptr)
        return;
    // Text and number are tested independently: for a text setting the number then falls to the
    // default branch and changes nothing.
    if (!text.IsEmpty() && item->GetValueType() == SETTING_TYPE_STRING)
        static_cast<CSettingStr*>(item)->SetValue(text);
    if (value == kCaseNoValue)
        return;
    switch (item->GetValueType())
    {
    // The fraction is dropped, not rounded: 3.9 gives 3 and -3.9 gives -3.
    case SETTING_TYPE_INT: static_cast<CSettingInt*>(item)->SetValue(static_cast<int>(std::trunc(value))); break;
    case SETTING_TYPE_DOUBLE: static_cast<CSettingDouble*>(item)->SetValue(value); break;
    case SETTING_TYPE_DATETIME:
    {
        COleDateTime date(value);
        date.SetStatus(COleDateTime::valid);
        static_cast<CSettingDateTime*>(item)->SetValue(date);
        break;
    }
    default: break;
    }
}
} // namespace

const char* CaseSettingPartner(const CString& name)
{
    // No partner in the table is itself a listed name, so one row reaches two settings at most.
    for (const Partner& p : kPartners)
        if (name == p.name)
            return p.partner;
    return nullptr;
}

void ApplyCaseSettingRows(CModelSettingValues& settings, const CCaseSettingArray& rows)
{
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CCaseSetting* row = rows[i];
        if (row == nullptr)
            continue;
        ApplyOne(settings, row->m_strName.GetString(), row->m_strText, row->m_dValue);
        if (const char* partner = CaseSettingPartner(row->m_strName))
            ApplyOne(settings, partner, row->m_strText, row->m_dValue);
    }
}
