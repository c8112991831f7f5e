/*
 * Builds small families of model folders in a temporary parent and checks which neighbour is found
 * as the global model of a local one. The fixture writes model files from short texts and copies a
 * real workbook for the global models, and its search helper reduces the result to a folder name
 * or nothing. The remaining tests check that a model file's type can be read without loading the
 * model, that this agrees with a full load, and that looking at neighbours neither shows their
 * problems nor leaves folder listings behind.
 */
#include "model/GlobalModelOfLocal.h"

#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tests/support/ScopedMessageBoxes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A model file holding the given settings (each a ModelType value, in order)
// and tables section.
std::string ModelFileText(const std::vector<std::string>& modelTypes, const std::string& tables = "")
{
    // The tables section goes in front of the settings, and an empty one leaves a file with
    // settings only. Each type becomes a Setting of its own, so {"2", "0"} gives a file that sets
    // ModelType twice.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n"
                       "  <Version>18.2.0</Version>\n";
    text += tables;
    text += "  <Settings>\n";
    for (const std::string& type : modelTypes)
        text += "    <Setting><Name>ModelType</Name><Value>" + type + "</Value></Setting>\n";
    text += "  </Settings>\n</QuorConfiguration>\n";
    return text;
}

// The file name is relative, so the workbook is looked for in the folder of the model that holds
// this section.
const char* const kModelsTable =
    "  <Tables><Table><Name>MODELS</Name><File>Global.xlsx[MODELS]</File><Enabled>1</Enabled>"
    "<TableType>11</TableType></Table></Tables>\n";

void WriteFile(const fs::path& path, const std::string& text)
{
    // Missing folders are made first, because opening a stream does not create them. An existing
    // file is overwritten.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The folders beside each other in one parent; a model folder is a name and
// the text of its model file.
class NeighboursTest : public ::testing::Test
{
public:
    fs::path Folder(const std::string& name) const { return m_parent.path() / name; }
    void Model(const std::string& name, const std::string& text)
    {
        WriteFile(Folder(name) / CQuorModelFile::kModelFileName, text);
    }
    // A global model whose MODELS table lists NorthPlant and SouthPlant.
    void Global(const std::string& name, const std::vector<std::string>& types = {"2"})
    {
        Model(name, ModelFileText(types, kModelsTable));
        // The copy throws if the workbook is already there, so a name can be made global just once
        // until the parent is emptied.
        fs::copy_file(testsupport::TestDataDir() / "global/models/global-blends/Global/Global.xlsx",
                      Folder(name) / "Global.xlsx");
    }
    // The global model found for the folder, or nothing.
    std::optional<std::string> Found(const std::string& local) const
    {
        CGlobalModelOfLocal global;
        if (!FindGlobalModelOfLocal(PathFromUtf8(Folder(local).string()), global))
            return std::nullopt;
        // The folder and the name of a result must belong together, so each successful search also
        // checks that the parent joined with the name gives the folder.
        EXPECT_EQ(PathToUtf8(global.folder), Folder(PathToUtf8(global.name)).string());
        return PathToUtf8(global.name);
    }

    testsupport::ScopedMessageBoxes m_boxes{FALSE};
    testsupport::TempFolder m_parent{"neighbours"};
};

TEST_F(NeighboursTest, TheGlobalModelListingTheLocalOneIsFound)
{
    struct Case
    {
        const char* what;
        std::function<void(NeighboursTest&)> build;
        const char* local;
        std::optional<std::string> expected;
    };
    // Type 0 is the standard type, used for the local model and for Refinery, a neighbour that is
    // not global.
    const std::string plain = ModelFileText({"0"});
    const std::vector<Case> cases = {
        {"a global model listing it", [](NeighboursTest& t) { t.Global("Global"); }, "NorthPlant", "Global"},
        {"its name in other letters", [](NeighboursTest& t) { t.Global("Global"); }, "northplant", "Global"},
        {"a global model not listing it", [](NeighboursTest& t) { t.Global("Global"); }, "EastPlant", std::nullopt},
        {"a global periodic model", [](NeighboursTest& t) { t.Global("Global", {"3"}); }, "NorthPlant", "Global"},
        {"two global models: the first by name",
         [](NeighboursTest& t)
         {
             // Zulu is made first, so Alpha can't win by order of creation.
             t.Global("Zulu");
             t.Global("Alpha");
         },
         "NorthPlant", "Alpha"},
        {"damaged and unreadable model files beside it",
         [](NeighboursTest& t)
         {
             // A cut-off file, an empty file and a folder bearing the model file's name. All three
             // sort before Global, so a search by name meets them before the right answer and has
             // to carry on.
             t.Model("Aaa", "<QuorConfiguration><Settings>");
             t.Model("Aab", "");
             fs::create_directories(t.Folder("Aac") / CQuorModelFile::kModelFileName);
             t.Global("Global");
         },
         "NorthPlant", "Global"},
        {"a global model whose MODELS workbook cannot be read",
         [](NeighboursTest& t)
         {
             // The model file is written without the fixture's workbook copy, and plain text then
             // takes the workbook's place. The type is still global, so only the unreadable list
             // keeps it from being chosen.
             t.Model("Global", ModelFileText({"2"}, kModelsTable));
             WriteFile(t.Folder("Global") / "Global.xlsx", "not a workbook");
         },
         "NorthPlant", std::nullopt},
        // The type a load gives: the last value the setting takes.
        {"a refused type after the global one",
         [](NeighboursTest& t) {
             // The value x is no type, so the 2 before it stays in force and the model is still
             // global.
             t.Global("Global", {"2", "x"});
         },
         "NorthPlant", "Global"},
        {"a standard type after the global one",
         [](NeighboursTest& t) {
             // The 0 is valid and comes last, so it replaces the 2 and the model counts as
             // standard.
             t.Global("Global", {"2", "0"});
         },
         "NorthPlant", std::nullopt},
        {"a global type after the standard one",
         [](NeighboursTest& t) {
             t.Global("Global", {"0", "2"});
         },
         "NorthPlant", "Global"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty parent. A global model left from the case before would
        // change the answer, and copying its workbook again would throw.
        fs::remove_all(m_parent.path());
        fs::create_directories(m_parent.path());
        Model(c.local, plain);
        Model("Refinery", plain);
        c.build(*this);
        EXPECT_EQ(Found(c.local), c.expected);
    }
}

// A neighbour's model file spelled in other letters is found, and a
// neighbour read for it that holds no model keeps no listing for the run.
TEST_F(NeighboursTest, NeighboursAreLookedAtOnce)
{
    Model("NorthPlant", ModelFileText({"0"}));
    Global("Global");
    // With the name in capitals, opening the usual spelling fails on a file system that tells case
    // apart, so the search has to match the name whatever its letters.
    fs::rename(Folder("Global") / CQuorModelFile::kModelFileName, Folder("Global") / "QUORMODEL.QORX");
    fs::create_directories(Folder("Notes"));
    EXPECT_EQ(Found("NorthPlant"), "Global");
    // The file was never made. The answer -1 means that no listing of Notes is known, whereas a
    // kept listing could say that the file is absent.
    EXPECT_EQ(KnownInFolderListing((Folder("Notes") / "absent.dat").string()), -1);
}

// A neighbour whose model file says it is not global is not read past its
// type: the problems of its tables and settings are not the run's to show.
TEST_F(NeighboursTest, ANeighbourNotGlobalIsNotLoaded)
{
    Model("NorthPlant", ModelFileText({"0"}));
    // One table lacks its name and the other its file, so a full load of Crude would have
    // something to complain about. Type 1 is not global, which should end the look at this
    // neighbour before its tables.
    Model("Crude", ModelFileText({"1"}, "  <Tables><Table><File>Crude.xlsx[BUY]</File></Table>"
                                        "<Table><Name>SELL</Name></Table></Tables>\n"));
    Global("Global");

    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    // The presenter collects messages in place of the current one, which is remembered so that it
    // can be put back.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    std::optional<std::string> found;
    {
        // The fixture turns message boxes off. They are on for this search alone, so that a
        // message would reach the presenter and be noticed.
        const testsupport::ScopedMessageBoxes boxes(TRUE);
        found = Found("NorthPlant");
    }
    // The presenter is a local object, so the previous one is restored before it goes out of
    // scope.
    SetMessagePresenter(previous);
    EXPECT_EQ(found, "Global");
    for (const auto& message : presenter.GetMessages())
        ADD_FAILURE() << message.text.GetString();
}

// The type read from the file alone is the one a whole load gives.
TEST_F(NeighboursTest, TheTypeOfAModelFileIsTheOneItsLoadGives)
{
    // No expected type is written down, because the full load is the measure. The texts cover no
    // type at all, refused and padded values, a number with decimals, a setting name in small
    // letters, two Settings sections and a section nested in the wrong place.
    const std::vector<std::string> texts = {
        ModelFileText({}),
        ModelFileText({"3"}),
        ModelFileText({"2", "x"}),
        ModelFileText({"2", "7"}),
        ModelFileText({"0", "2"}),
        ModelFileText({" 2 "}),
        ModelFileText({"2.0"}),
        "<QuorConfiguration><Settings><Setting><Name>modeltype</Name><Value>2</Value></Setting></Settings>"
        "</QuorConfiguration>",
        "<QuorConfiguration><Settings><Setting><Name>ModelType</Name><Value>2</Value></Setting></Settings>"
        "<Settings><Setting><Name>ModelType</Name><Value>1</Value></Setting></Settings></QuorConfiguration>",
        "<QuorConfiguration><Tables><Settings><Setting><Name>ModelType</Name><Value>2</Value></Setting>"
        "</Settings></Tables></QuorConfiguration>",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        Model("Model", text);
        const CString dir = PathFromUtf8(Folder("Model").string());
        QuorModelType type = MODELTYPE_STANDARD;
        // Reading must succeed even for the first text, which has no ModelType, since a
        // well-formed file without the setting still has a type.
        ASSERT_TRUE(CQuorModelFile::ReadModelTypeOfFile(JoinPath(dir, CQuorModelFile::kModelFileName), type));
        CQuorModelFile loaded;
        ASSERT_TRUE(loaded.LoadFromDirectory("Model", dir, TRUE));
        EXPECT_EQ(type, loaded.GetModelType());
    }
    // Nothing to tell from: a load decides.
    QuorModelType type = MODELTYPE_STANDARD;
    // An empty file and a cut-off one give FALSE rather than a type, so a caller can tell "not
    // readable" from "standard".
    for (const std::string& text : {std::string(), std::string("<QuorConfiguration><Settings>")})
    {
        Model("Model", text);
        EXPECT_FALSE(CQuorModelFile::ReadModelTypeOfFile(
            JoinPath(PathFromUtf8(Folder("Model").string()), CQuorModelFile::kModelFileName), type));
    }
    // The folder None is never made, so a missing file is refused in the same way.
    EXPECT_FALSE(CQuorModelFile::ReadModelTypeOfFile(
        JoinPath(PathFromUtf8(Folder("None").string()), CQuorModelFile::kModelFileName), type));
}

} // namespace
