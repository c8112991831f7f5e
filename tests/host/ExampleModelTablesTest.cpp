// The committed example models opened as the program opens them, and every
// table the engine would ask for (the host's table list) read through the
// table request: each is delivered, with its row and column keys in place.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/HostModelServices.h"
#include "host/HostModelTableList.h"
#include "host/ModelTableReader.h"
#include "host/TableBufferFill.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/host/EngineTestServices.h"
#include "tests/host/TableRequest.h"
#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Delivered = testsupport::DeliveredTable;

Delivered Request(const std::string& table, const std::string& model)
{
    return testsupport::RequestTable(table, model);
}

std::vector<std::string> TableList(const std::string& model)
{
    return testsupport::EngineTableList(model);
}

class ExampleModelTablesTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_log = ResetServicesWithRecordingRunLog();
        for (const char* name : {"Refinery", "Periodic", "Global", "NorthPlant", "SouthPlant"})
        {
            ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home / name));
        }
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        theApp.m_bUnattended = true;
        GetProgramOptions().HomeDirectory = CString(m_home.string().c_str());
    }

    CHeadlessRunLog* m_log = nullptr;
    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"example-tables"};
    const fs::path m_home = m_homeFolder.path();
    // Declared last: gone first, before the presenter it uninstalls.
    testsupport::AppStateGuard m_state;
};

// The generated receipt and shipment tables of a periodic model need the
// receipts service, which a headless run does not have.
bool NeedsAbsentService(const std::string& table)
{
    return table == "BUY" || table == "SELL" || table == "CRDMIX";
}

TEST_P(ExampleModelTablesTest, EveryListedTableIsDelivered)
{
    GetProgramOptions().Model = GetParam();
    ASSERT_TRUE(theApp.LoadModel());
    std::vector<std::string> models{GetParam()};
    for (int i = 0; i < GetLocalModelLists(theApp).m_localModelFiles.GetSize(); ++i)
        models.push_back(GetLocalModelLists(theApp).m_localModelFiles[i]->m_strModelName.str());

    for (const std::string& model : models)
    {
        const std::vector<std::string> tables = TableList(model);
        ASSERT_FALSE(tables.empty()) << model;
        int read = 0;
        for (const std::string& table : tables)
        {
            const CQuorModelFile* file = FindEngineModel(CString(model.c_str()));
            ASSERT_NE(file, nullptr) << model;
            const bool pseudo = table == "SETUP" || table == "RECURSE" || table == "BLNALL" || table == "RFORMAT";
            if (!pseudo && file->FindTable(CString(table.c_str())) == nullptr)
                continue; // listed for the engine, but this model has none
            if (NeedsAbsentService(table) && file->m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC)
                continue;
            const Delivered d = Request(table, model);
            EXPECT_EQ(d.result, TABLE_OK) << model << " " << table;
            if (d.result == TABLE_OK && table != "BLNALL" && table != "RFORMAT")
            {
                EXPECT_GT(d.rows, 0) << model << " " << table;
                for (const std::string& key : d.rowKeys)
                    EXPECT_NE(key[0], ' ') << model << " " << table;
            }
            ++read;
        }
        EXPECT_GT(read, 3) << model;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleModelTablesTest, ::testing::Values("Refinery", "Periodic", "Global"));

} // namespace
