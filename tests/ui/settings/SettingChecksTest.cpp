// A value typed on a settings sheet goes through the settings' one check
// when OK is pressed, read as the sheet reads it: each range's ends are taken, a value just beyond them
// keeps the sheet open naming the setting, and nothing is stored.
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "tests/model/settings/SettingEdges.h"
#include "tests/support/AppStateGuard.h"
#include "ui/settings/SettingsFramework.h"

#include <gtest/gtest.h>

TEST(SettingChecks, ASheetTakesEachRangesEndsAndRefusesBeyond)
{
    testsupport::AppStateGuard guard;
    for (const settingedges::Edge& edge : settingedges::Edges())
    {
        const CSettingItem& item = *GetDefaultModelSettings().m_list.FindByName(edge.name);
        const UINT id = 1000;
        const PropertyField field = item.GetValueType() == SETTING_TYPE_INT ? SettingAtoi(id, edge.name, edge.name)
                                    : item.GetValueType() == SETTING_TYPE_DOUBLE
                                        ? SettingDouble(id, edge.name, edge.name)
                                        : SettingText(id, edge.name, edge.name);
        const auto accept = [&](const std::string& value, FieldError& error)
        {
            PropertySheetRun run;
            run.pages = {SettingsPage("Page", 0, {field})};
            run.values[edge.name] = item.GetValueText();
            run.pagesShown = {true};
            const std::vector<ControlValues> opened = {CopyIn(run.pages[0].fields, run.values)};
            std::vector<ControlValues> controls = opened;
            controls[0][id] = value.c_str();
            int page = -1;
            const BOOL ok = AcceptPropertySheet(run, controls, opened, page, error);
            return std::pair(ok, run.values[edge.name]);
        };
        for (const std::string& value : edge.taken)
        {
            FieldError error;
            const auto [ok, stored] = accept(value, error);
            EXPECT_TRUE(ok) << edge.name << " " << settingedges::Shown(value) << ": " << error.text.GetString();
            EXPECT_EQ(stored, CString(value.c_str())) << edge.name;
        }
        for (const std::string& value : edge.refused)
        {
            // A sheet reads a number as atoi and atof read it: a text that is
            // no number of the setting's type is no range's edge here.
            int whole = 0;
            double number = 0;
            if ((item.GetValueType() == SETTING_TYPE_INT && !TryParseSettingInt(value.c_str(), whole)) ||
                (item.GetValueType() == SETTING_TYPE_DOUBLE && !TryParseSettingDouble(value.c_str(), number)))
                continue;
            FieldError error;
            const auto [ok, stored] = accept(value, error);
            EXPECT_FALSE(ok) << edge.name << " " << settingedges::Shown(value);
            EXPECT_EQ(error.controlId, id);
            EXPECT_EQ(error.text.Find(edge.name), 0) << error.text.GetString();
            EXPECT_EQ(stored, item.GetValueText()) << edge.name;
        }
    }
}
