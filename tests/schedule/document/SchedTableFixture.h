// A model made at test time for the scheduling table readers: the model
// file object in a temporary folder, tables whose sources are .xlsx
// workbooks written with the program's workbook editor, and a schedule
// document over its periods. Dates are written as day numbers.
#pragma once

#include "appcore/QUOR32App.h"
#include "appcore/ReceiptsAndShipments.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "schedule/document/SchedDoc.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace schedtest
{
// Rows of cells: "" empty, a text that reads wholly as a number a number.
using Sheet = std::vector<std::vector<std::string>>;

// 2027-01-01 00:00, the schedule start of the fixtures.
inline COleDateTime FixtureStart()
{
    return COleDateTime(2027, 1, 1, 0, 0, 0);
}

// A day number of the fixtures' calendar as cell text: days after the start.
inline std::string Day(double days)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", FixtureStart().m_dt + days);
    return buffer;
}

// The model's shipments as the test gives them.
class CGivenShipments : public IReceiptsAndShipments
{
public:
    explicit CGivenShipments(std::vector<RawShipment>* shipments) : m_shipments(shipments) {}
    BOOL ReadReceipts(const CString&, std::vector<RawReceipt>&, CString&) override { return TRUE; }
    BOOL ReadShipments(const CString&, std::vector<RawShipment>& out, CString&) override
    {
        out = *m_shipments;
        return TRUE;
    }

private:
    std::vector<RawShipment>* m_shipments;
};

class SchedTableFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallWorksheetTableReaders();
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "SXMODEL";
        model.SetModelDirectory(m_folder.path().string().c_str());
        model.m_settings.m_CommonStartDate.SetValue(FixtureStart());
        EnableMessageBoxes(TRUE);
        SetReceiptsAndShipments(std::make_unique<CGivenShipments>(&m_shipments));
    }
    void TearDown() override
    {
        ReleaseWksFileCache(TRUE);
        m_doc.reset();
        SetReceiptsAndShipments(nullptr);
        theApp.m_model.reset();
    }

    CQuorModelFile& Model() { return *theApp.m_model; }

    // The table in a workbook of its own (its sheet named after it).
    void AddTable(const char* name, const Sheet& cells)
    {
        const CString file = CString(name) + ".xlsx";
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew(name));
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t c = 0; c < cells[r].size(); ++c)
                Put(editor, static_cast<int>(r), static_cast<int>(c), cells[r][c]);
        ASSERT_TRUE(editor.SaveAs((m_folder.path() / file.GetString()).string().c_str()));
        auto* table = new CQuorModelFileTable(name, 0);
        table->AddSourceText(file + "[" + name + "]", true, COleDateTime());
        Model().m_tables.Add(table);
        Model().SortTables();
    }

    // A document over periods of these lengths (days), named 1, 2, ...; the
    // last restPeriods are not scheduled; useQlav: a nonlinear model's.
    CSchedDoc& Doc(std::vector<double> lengths, int restPeriods = 1, bool useQlav = false)
    {
        CSchedSettings s = Settings(m_folder.path().string(), std::move(lengths));
        s.bUseQlav = useQlav;
        s.dtCommonStart = FixtureStart();
        s.nRestPeriods = restPeriods;
        m_doc = std::make_unique<CSchedDoc>(s);
        m_doc->OnNewDocument();
        return *m_doc;
    }

    // A document that takes its settings from the model's, as a run makes
    // it, over periods of these lengths (days), named 1, 2, ...
    CSchedDoc& DocOfModel(std::vector<double> lengths)
    {
        CSchedSettings s = CSchedSettings::FromCurrentModel();
        const CSchedSettings given = Settings(m_folder.path().string(), std::move(lengths));
        s.modelFolder = given.modelFolder;
        s.periodNames = given.periodNames;
        s.periodLengths = given.periodLengths;
        m_doc = std::make_unique<CSchedDoc>(s);
        m_doc->OnNewDocument();
        return *m_doc;
    }

    // A material of the document with one interval per period.
    CVRKMaterialObject& AddMaterial(const CString& key, double open = 0.0)
    {
        auto* m = new CVRKMaterialObject(m_doc->m_nPeriodSlots, 0.0, 2, 1.0);
        m->m_strName = key;
        m->m_dOpen = open;
        m->m_dTolerance = 0.0;
        m_doc->m_mapMaterials[key] = m;
        double t = 0.0;
        for (int p = 1; p <= m_doc->m_nPeriods; ++p)
        {
            auto* iv = new CVRKIntervalObject;
            iv->m_dStart = t;
            iv->m_dEnd = t += m_doc->m_aPeriodLengths[p];
            m->m_arrIntervals.Add(iv);
        }
        return *m;
    }

    // The amount of the named movement in each interval, with its span.
    static std::vector<std::tuple<double, double, double>> Member(const CVRKMaterialObject& m, const char* name)
    {
        std::vector<std::tuple<double, double, double>> out;
        for (int i = 0; i < m.m_arrIntervals.GetSize(); ++i)
        {
            const CVRKIntervalObject& iv = *m.m_arrIntervals[i];
            double amount = 0.0;
            for (int k = 0; k < iv.m_arrMembers.GetSize(); ++k)
                if (iv.m_arrMembers[k]->m_strName == name)
                    amount = iv.m_arrMembers[k]->m_dAmount;
            out.emplace_back(iv.m_dStart, iv.m_dEnd, amount);
        }
        return out;
    }

    // The texts of the messages shown since the last call.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> out;
        for (const auto& m : m_messages.Messages())
            out.push_back(m.text.GetString());
        m_messages.Clear();
        return out;
    }

    // The guard first: it puts the headless services back, which the
    // message recorder then replaces.
    testsupport::AppStateGuard m_state;
    std::vector<RawShipment> m_shipments;
    testsupport::TempFolder m_folder{"sched-tables"};
    MessageRecorder m_messages;
    std::unique_ptr<CSchedDoc> m_doc;

private:
    static void Put(CXlsxEditor& editor, int row, int column, const std::string& text)
    {
        if (text.empty())
            return;
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            editor.SetNumber(0, row, column, value);
        else
            editor.SetText(0, row, column, CString(text.c_str()));
    }
};
} // namespace schedtest
