// The wizard's saves on .xls workbooks (written through LibreOffice) give
// the same tables as on .xlsx: the same edits on a fixture and on its .xls
// conversion, and every sheet of both results as LibreOffice exports it to
// CSV is the same.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/wizard/TaskWizards.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace
{
using namespace wizardtest;
namespace fs = std::filesystem;

// The output goes to /dev/null and the callers here ignore the returned status; a failed command
// shows up later as a missing workbook or an empty set of sheets.
int Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string Soffice(const fs::path& profile)
{
    return "'" + std::string(CXlsxEditor::FindOfficeProgram().GetString()) + "' -env:UserInstallation=file://" +
           profile.string() + " --headless";
}

// The fixture converted to .xls by LibreOffice, in `folder`.
fs::path AsXls(const char* fixture, const fs::path& folder)
{
    const fs::path source = testsupport::TestDataDir() / "wizard" / fixture;
    // LibreOffice names its output after the source, so the returned path can be worked out
    // beforehand: "Tables.xlsx" ends up as "Tables.xls" in the folder.
    Run(Soffice(folder / "profile") + " --convert-to xls --outdir '" + folder.string() + "' '" + source.string() + "'");
    return folder / fs::path(fixture).replace_extension(".xls");
}

// Every sheet of the workbook as LibreOffice's CSV export gives it.
std::map<std::string, std::string> SheetsAsCsv(const fs::path& workbook, const fs::path& scratch)
{
    // The extension without its dot names the folder, so "csv-xlsx" and "csv-xls" stay apart
    // although both exports share one scratch folder. Left-over files of one would otherwise be
    // read as sheets of the other.
    const fs::path out = scratch / ("csv-" + workbook.extension().string().substr(1));
    fs::create_directories(out);
    Run(Soffice(scratch / "profile") +
        " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir '" +
        out.string() + "' '" + workbook.string() + "'");
    std::map<std::string, std::string> sheets;
    // Each exported file is named after the workbook, a hyphen and the sheet: "Tables-BLENDS.csv"
    // loses the seven characters of "Tables-" and is stored under "BLENDS". The map sorts by sheet
    // name, so directory order has no effect on the comparison.
    const std::string prefix = workbook.stem().string() + "-";
    for (const auto& entry : fs::directory_iterator(out))
    {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        sheets[entry.path().stem().string().substr(prefix.size())] = text.str();
    }
    return sheets;
}

// The same edits on the .xlsx fixture and on its .xls conversion; the
// results' sheets compared through CSV.
// `sheet` holds `edited` in both (the edits reached the workbook).
void ExpectSameSheets(const char* fixture, const std::vector<std::string>* sheets,
                      const std::function<void(WizardModel&)>& edit, const char* sheet, const char* edited)
{
    testsupport::TempFolder scratch("wizard-xls");
    const fs::path xls = AsXls(fixture, scratch.path());
    // The conversion's exit status was dropped, so the file's existence is the proof that it
    // worked.
    ASSERT_TRUE(fs::exists(xls)) << "LibreOffice did not convert " << fixture;
    std::map<std::string, std::string> results[2];
    int k = 0;
    // The first pass fills results[0] from the .xlsx fixture, the second results[1] from the
    // converted file, given by its full path.
    for (const std::string& source : {std::string(fixture), xls.string()})
    {
        SCOPED_TRACE(source);
        WizardModel m(source.c_str(), true, sheets);
        edit(m);
        // A failed ASSERT inside the edit leaves only that lambda. Without this check a
        // half-edited workbook would be exported and compared.
        if (::testing::Test::HasFatalFailure())
            return;
        results[k++] = SheetsAsCsv(m.workbook, scratch.path());
    }
    // Two failed exports would both give an empty map and compare as equal, so emptiness is ruled
    // out first.
    ASSERT_FALSE(results[0].empty());
    // Only the .xlsx result is searched for the edit; the equality check below extends the finding
    // to the .xls result.
    EXPECT_NE(results[0][sheet].find(edited), std::string::npos) << results[0][sheet];
    EXPECT_EQ(results[0], results[1]);
}

class WizardXls : public ::testing::Test
{
protected:
    // A skip raised in SetUp also keeps the test body from running.
    void SetUp() override
    {
        if (CXlsxEditor::FindOfficeProgram().IsEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
};

TEST_F(WizardXls, PurchasesSavedUnderEachRemoveRowMethod)
{
    for (const int method : {WIZ_REMOVE_COMMENT, WIZ_REMOVE_TO_STAR, WIZ_REMOVE_WHOLE_ROW})
    {
        SCOPED_TRACE(method);
        ExpectSameSheets(
            "SupplyDemand.xlsx", nullptr,
            [method](WizardModel& m)
            {
                CQuorWizard& w = *m.wizard;
                ASSERT_TRUE(w.ReadPeriodsTable());
                ASSERT_TRUE(w.ReadBuyTable(FALSE));
                const int urals = FindIndexByCode(w.m_buyRows, "URC");
                ASSERT_GE(urals, 0);
                w.DeletedNames(SDT_BUY).Add("URC");
                // The row is deleted by hand while its index still finds it; RemoveAt then takes
                // the dangling pointer out of the list.
                delete w.m_buyRows.GetAt(urals);
                w.m_buyRows.RemoveAt(urals);
                // The index is looked up afresh because the removal shifted the rows behind it.
                w.m_buyRows.GetAt(FindIndexByCode(w.m_buyRows, "HCR"))->Value(SD_COST).SetValue(80.0);
                CSupplyDemandRow* added = InitSupplyDemandRow();
                added->m_code.SetText("VGO");
                added->m_text.SetText("Vacuum gas oil");
                added->Value(SD_COST).SetValue(5.0);
                w.m_buyRows.Add(added);
                m.options.RemoveRowMethod = method;
                ASSERT_TRUE(w.UpdateBuyTable()) << ::testing::PrintToString(m.Messages());
            },
            "BUY", "VGO,Vacuum gas oil,5");
    }
}

TEST_F(WizardXls, BlendCopiedAndRenamed)
{
    static const std::vector<std::string> sheets = {"BLENDS", "SELL", "BLNMIX", "BLNSPEC", "BLNTARG", "BLNPROP"};
    ExpectSameSheets(
        "Tables.xlsx", &sheets,
        [](WizardModel& m)
        {
            CBlendingWizard w(&m.model, nullptr, &m.options, FALSE);
            ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
            w.m_blends.GetAt(1)->m_code.SetText("RGX");
            ASSERT_TRUE(w.CopyBlend(0, "PGN", "New premium"));
            w.m_sellRows.GetAt(w.m_sellRows.GetSize() - 1)->Value(SD_PRICE).SetValue(130.0);
            // "PGN" is the code the copy received above, so this lookup has to follow CopyBlend.
            const int octane = w.m_blnSpecRows.GetAt(0)->m_values.FindName("PGN");
            ASSERT_GE(octane, 0);
            w.m_blnSpecRows.GetAt(0)->m_values.GetAt(octane)->m_value.SetValue(97.0);
            // Called after the code change to "RGX" and before the save, so the renames are built
            // from the edited blends.
            w.BuildBlnMixColumnRenames();
            ASSERT_TRUE(w.SaveBlendingTables()) << ::testing::PrintToString(m.Messages());
        },
        "BLENDS", "PGN");
}
} // namespace
