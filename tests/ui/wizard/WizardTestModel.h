// The wizard tests' model: a periodic model in a temporary folder whose
// tables are the sheets of a fixture workbook (a copy), a wizard over it, and
// the message boxes recorded.
#pragma once

#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/wizard/QuorWizard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wizardtest
{

class CTestWizard : public CQuorWizard
{
public:
    using CQuorWizard::CQuorWizard;
    BOOL CheckTables() override { return TRUE; }
};

inline std::string Number(double d)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

inline std::string Value(const char* pszName, const CNullableDouble& v)
{
    if (v.IsNull())
        return "";
    return std::string("|") + pszName + "=" + Number(v.GetValue()) + (v.IsFromFormula() ? "f" : "");
}

// code|text|scalars by name|per-period values as PREFIX[k]; "f" marks a formula.
inline std::string Dump(const CSupplyDemandRow& row)
{
    std::string s = std::string(row.m_code.GetText().GetString()) + "|" + row.m_text.GetText().GetString();
    for (int c = 0; c < SD_COLUMN_COUNT; ++c)
        s += Value(SupplyDemandColumnName(static_cast<SupplyDemandColumn>(c)), row.m_values[c]);
    for (int p = 0; p < SDP_COLUMN_COUNT; ++p)
    {
        for (int k = 0; k < kMaxWizardPeriods; ++k)
        {
            const std::string name = std::string(SupplyDemandPeriodPrefix(static_cast<SupplyDemandPeriodColumn>(p))) +
                                     "[" + std::to_string(k) + "]";
            s += Value(name.c_str(), row.m_periodValues[p][k]);
        }
    }
    if (row.m_loadedCode != row.m_code.GetText())
        s += "|loaded=" + std::string(row.m_loadedCode.GetString());
    return s;
}

inline std::vector<std::string> Dump(const CSupplyDemandArray& rows)
{
    std::vector<std::string> out;
    for (int i = 0; i < rows.GetSize(); ++i)
        out.push_back(Dump(*rows.GetAt(i)));
    return out;
}

// A periodic model in a temporary folder whose tables are the sheets of the
// fixture workbook (a copy), and a wizard over it.
struct WizardModel
{
    // bOffice: LibreOffice may recalculate written workbooks (peer tests).
    // pSheets: the tables, each the sheet of its name (null: the supply and demand tables).
    explicit WizardModel(const char* pszWorkbook = "SupplyDemand.xlsx", bool bOffice = false,
                         const std::vector<std::string>* pSheets = nullptr)
    {
        if (!bOffice)
            CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
        presenter.SetLogSink({});
        presenter.SetHasActiveWindow(TRUE);
        SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
        // A fixture of tests/data/wizard, or a workbook given by its full path
        // (a converted copy); the copy keeps its extension.
        const std::filesystem::path source = std::filesystem::path(pszWorkbook).is_absolute()
                                                 ? std::filesystem::path(pszWorkbook)
                                                 : testsupport::TestDataDir() / "wizard" / pszWorkbook;
        workbook = folder / ("SD" + source.extension().string());
        std::filesystem::copy_file(source, workbook);
        model.SetModelDirectory(folder.str().c_str());
        static const std::vector<std::string> kSupplyDemand = {"PERIODS", "BUY",     "SELL",   "DEMAND", "DEMALLOC",
                                                               "UTILBUY", "SUBMODS", "BLENDS", "UTILSEL"};
        for (const std::string& sheet : pSheets ? *pSheets : kSupplyDemand)
            AddTable(sheet.c_str(), sheet.c_str());
        model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        InitWizardOptions(options);
        wizard = std::make_unique<CTestWizard>(&options, &model);
    }
    ~WizardModel()
    {
        SetMessagePresenter(nullptr);
        CXlsxEditor::SetOfficeProgramForTesting("");
    }

    // Lists the sheet as the table (re-sorting the model's list).
    void AddTable(const char* pszTable, const char* pszSheet, int nGroup = 8)
    {
        model.m_tables.Add(new CQuorModelFileTable(pszTable, workbook.c_str(), pszSheet, folder.str().c_str(), true,
                                                   nGroup, COleDateTime::GetCurrentTime()));
        model.SortTables();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& m : presenter.GetMessages())
            out.emplace_back(m.text.GetString());
        return out;
    }
    std::string LastMessage() const
    {
        return presenter.GetMessages().empty() ? "" : presenter.GetMessages().back().text.GetString();
    }

    CHeadlessMessagePresenter presenter;
    testsupport::AppStateGuard state;
    testsupport::TempFolder folder{"wizard"};
    std::string workbook;
    CQuorModelFile model;
    CWizardOptions options;
    std::unique_ptr<CTestWizard> wizard;
};

// Every cell of a sheet as text ("r,c=value" or "r,c==formula"), through the editor.
inline std::vector<std::string> SheetCells(const std::string& path, const char* pszSheet, int rows, int columns)
{
    CXlsxEditor editor;
    EXPECT_TRUE(editor.Open(path.c_str())) << editor.GetErrorMessage().GetString();
    const int sheet = editor.FindSheet(pszSheet);
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const std::string xml = editor.GetCellXml(sheet, r, c);
            if (xml.empty())
                continue;
            out.push_back(std::to_string(r) + "," + std::to_string(c) + "=" +
                          (editor.HasFormula(sheet, r, c) ? "=" + std::string(editor.GetFormula(sheet, r, c)) : xml));
        }
    }
    return out;
}

} // namespace wizardtest
