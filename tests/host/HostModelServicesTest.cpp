// Model-level host services over the application's main and local models.
#include "appcore/QUOR32App.h"
#include "host/HostModelServices.h"
#include "model/ApplicationModel.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

std::string Field(const std::string& text, std::size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

class HostModelServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "MAIN";
        CLocalModelLists& lists = GetLocalModelLists(theApp);
        auto* local = new CLocalModel;
        local->CodeString = "X";
        local->TextString = "LOCALX";
        lists.m_localModelList.Add(local);
    }
    void TearDown() override
    {
        theApp.m_localModels.reset();
        theApp.m_model.reset();
    }
};

} // namespace

TEST_F(HostModelServicesTest, ServerOutputFilesAreHandedOutOneByOne)
{
    CQuorModelFile& model = *theApp.m_model;
    std::string name = Field("main", 256); // the model's name in another letter case
    char path[kHostPathWidth];
    EXPECT_EQ(HostFillServerOutputFileList(path, name.data()), 1) << "no enabled servers";
    EXPECT_EQ(model.m_pendingServerOutputFiles.GetSize(), 0);

    model.m_servers.Add(new CServer("A"));
    auto* off = new CServer("OFF");
    off->m_nEnabled = 0;
    model.m_servers.Add(off);
    auto* bracketed = new CServer("B[1]");
    bracketed->m_nServerType = 1;
    model.m_servers.Add(bracketed);

    ASSERT_EQ(HostFillServerOutputFileList(path, name.data()), 0);
    EXPECT_TRUE(std::string(path).ends_with("A_Out.txt")) << path;
    ASSERT_EQ(HostNextServerOutputFile(path, name.data()), 0);
    EXPECT_TRUE(std::string(path).ends_with("B_1_Out.txt")) << path;
    EXPECT_EQ(HostNextServerOutputFile(path, name.data()), 1);

    std::string unknown = Field("OTHER", 256);
    EXPECT_EQ(HostFillServerOutputFileList(path, unknown.data()), 1);
}

TEST_F(HostModelServicesTest, ShortcutDistillationChecksCountsAndModel)
{
    std::string tags = Field("TAG1", 8);
    float in = 1.0f, out = 0.0f;
    std::string main = Field("MAIN", 256), unknown = Field("NOPE", 256);
    EXPECT_EQ(HostRunShortcutDistillation(main.data(), 0, tags.data(), &in, 1, tags.data(), &out), -2);
    EXPECT_EQ(HostRunShortcutDistillation(main.data(), 1, tags.data(), &in, 0, tags.data(), &out), -2);
    EXPECT_EQ(HostRunShortcutDistillation(unknown.data(), 1, tags.data(), &in, 1, tags.data(), &out), -1);
    // Without a calculation installed the outputs stay missing and the result is not success.
    EXPECT_NE(HostRunShortcutDistillation(main.data(), 1, tags.data(), &in, 1, tags.data(), &out), 0);
    EXPECT_EQ(out, kQuorMissingValue);
}

TEST_F(HostModelServicesTest, LocalModelNameByCode)
{
    char name[256];
    EXPECT_EQ(HostGetLocalModelName("X", name), 1);
    EXPECT_EQ(std::string(name, 256), Field("LOCALX", 256));
    EXPECT_EQ(HostGetLocalModelName("Q", name), 0);
    EXPECT_EQ(std::string(name, 256), std::string(256, ' '));
    std::memset(name, '#', sizeof(name));
    EXPECT_EQ(HostGetLocalModelName(" ", name), 0);
    EXPECT_EQ(name[0], '#') << "a blank code leaves the name as it was";
}

TEST_F(HostModelServicesTest, AModelIsFoundByItsNameFolderOrWholeDirectory)
{
    CQuorModelFile& model = *theApp.m_model;
    model.SetModelDirectory("/models/Refinery");
    theApp.m_modelDirectory = "/models/Refinery/";
    for (const char* name : {"main", "REFINERY", "/models/refinery", "/models/Refinery/"})
        EXPECT_EQ(FindEngineModel(name), &model) << name;
    EXPECT_EQ(FindEngineModel("/models"), nullptr);
    EXPECT_EQ(FindEngineModel(""), nullptr);
    theApp.m_modelDirectory.Empty();
}
