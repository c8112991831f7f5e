/*
 * Checks how the ExternalModels section of a model file and its binary data files are read and
 * written, with a fake engine in place of the real one. The fixture installs the fake in Services
 * and gives each test a temporary model directory. Tests steer the fake through a shared state
 * struct, call the read or write function, and then look at the result code, the captured
 * messages, the files and what the fake recorded. The fake refers to that struct, so it has to
 * leave Services before the fixture is destroyed. A last test covers the two lists of variable and
 * parameter headings.
 */
#include "model/nonlinear/ExternalModelsSection.h"

#include "NonlinearTestSupport.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Archive.h"
#include "platform/afx/File.h"
#include "platform/afx/StringArray.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace
{
// An engine that keeps one text per model as its "blocks".
struct FakeEngineState
{
    // Returned by StartEngine. 0 lets the read go on, while the tests use 13 and 4 as failures.
    int nStartCode = 0;
    int nStarts = 0;
    bool bLive = true;
    // Starts at 0, so a write does nothing until a test raises it.
    int nBlocks = 0;
    CString blocksText = "blocks of the model";
    CString readText; // what ArchiveModelBlocks read
    CString readVersion;
    // Gets one entry per archive written, in order, and so also tells how many data files a save
    // produced.
    std::vector<CString> writtenVersions;
    bool bXmlRead = false;
    // Stays 0 when a read fails before its data is loaded, which is how the tests tell that the
    // engine's values were left alone.
    int nClears = 0;
};

// Keeps its data in a struct owned by the test, because the object itself belongs to Services and
// the test has no pointer to it. What is not overridden here comes from the base class.
class FakeEngine : public CUnavailableExternalModels
{
public:
    BOOL IsAvailable() override { return TRUE; }
    BOOL HasInstance() const override { return TRUE; }
    explicit FakeEngine(FakeEngineState& state) : m_state(state) {}
    int StartEngine(int, int, int, const CString&, const CString&) override
    {
        ++m_state.nStarts;
        return m_state.nStartCode;
    }
    BOOL HasLiveSimulation() const override { return m_state.bLive; }
    int CountModelBlocks(const CString& modelName) const override
    {
        // Blocks exist for the fixture's model name alone, compared without regard to case;
        // another name gives 0.
        return modelName.CompareNoCase("Refinery") == 0 ? m_state.nBlocks : 0;
    }
    void ArchiveModelBlocks(const CString&, const CString&, BOOL, CArchive& ar, const CString& version) override
    {
        // One function serves both directions, and the archive's mode decides. Storing writes
        // blocksText and loading fills readText, so a save followed by a read can be compared.
        if (ar.IsStoring())
        {
            ar << m_state.blocksText;
            m_state.writtenVersions.push_back(version);
        }
        else
        {
            ar >> m_state.readText;
            m_state.readVersion = version;
        }
    }
    void ReadExternalModelsXml(const CXmlElement&, const CString&, const CString&) override { m_state.bXmlRead = true; }
    void ClearBlockValues(BOOL) override { ++m_state.nClears; }
    // This value and the next two are what a written section must contain: true, false and 1e-6.
    BOOL GetExpanded() const override { return TRUE; }
    BOOL GetInputOutputMap() const override { return FALSE; }
    CString GetPerturbationSize() const override { return "1e-6"; }

private:
    FakeEngineState& m_state;
};

class ExternalModelsSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = fs::temp_directory_path() / ("quor-extmodels-" + std::to_string(rd()));
        fs::create_directories(m_dir);
        // Must match the name in FakeEngine::CountModelBlocks, otherwise the fake reports no
        // blocks and nothing is written.
        m_context.modelName = "Refinery";
        m_context.modelDirectory = m_dir.string().c_str();
        m_context.version = "18.1.0";
        Services::Get().SetExternalModels(std::make_unique<FakeEngine>(m_engine));
    }
    void TearDown() override
    {
        // Removes the fake while m_engine, which it refers to, still exists.
        Services::Get().SetExternalModels(nullptr);
        // With an error code, remove_all reports a failure here instead of throwing during
        // clean-up.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // A data file as the engine writes it.
    void WriteDataFile(const char* name, const char* text)
    {
        CFile file(CString((m_dir / name).string().c_str()), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        // Stored as a CString because the fake loads a CString from the archive.
        ar << CString(text);
        // Flushes the buffered text while the file is still open.
        ar.Close();
    }

    // Wraps the given section in a root element and reads it with the fixture's settings and
    // context, so changes a test makes to m_context beforehand take effect.
    ExternalModelsReadResult Read(const char* sectionXml)
    {
        CXmlDocument doc;
        CXmlElement section = LoadSection(doc, std::string("<QuorConfiguration>") + sectionXml + "</QuorConfiguration>",
                                          "ExternalModels");
        return ReadExternalModels(section, m_settings, m_context);
    }

    fs::path m_dir;
    FakeEngineState m_engine;
    ExternalModelsContext m_context;
    CModelSettingValues m_settings;
};

// The same elements and values that a save with the fake engine produces. DataType Binary sends
// the read to a data file in the model directory.
const char kBinarySection[] = "<ExternalModels><Expanded>true</Expanded><InputOutputMap>false</InputOutputMap>"
                              "<PerturbationSize>1e-6</PerturbationSize><DataType>Binary</DataType></ExternalModels>";
} // namespace

TEST_F(ExternalModelsSectionTest, WithoutAnEngineTheSectionIsLeftToTheCaller)
{
    // Takes out the fake that SetUp installed.
    Services::Get().SetExternalModels(nullptr);
    EXPECT_EQ(Read(kBinarySection), ExternalModelsReadResult::NotRead);

    CXmlDocument doc;
    EXPECT_EQ(WriteExternalModels(doc.Create("QuorConfiguration"), m_context), ExternalModelsWriteResult::NotWritten);
    // A section that is not written leaves no empty element behind in the document.
    EXPECT_TRUE(doc.GetRoot().GetChild("ExternalModels").IsNull());
}

TEST_F(ExternalModelsSectionTest, EngineStartFailuresAreReportedUnlessUnattended)
{
    struct Case
    {
        int nCode;
        BOOL bUnattended;
        const char* message;
    };
    // Code 13 has a message of its own and 4 gets the general one. The third case repeats 13
    // unattended: the result is the same, but no message appears.
    const Case cases[] = {
        {13, FALSE, "The equation-oriented engine is not available on this platform"},
        {4, FALSE, "Failed to Initialize ZEQA."},
        {13, TRUE, nullptr},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so messages of an earlier case do not count.
        CapturedMessages captured;
        m_engine.nStartCode = c.nCode;
        m_context.bUnattended = c.bUnattended;
        EXPECT_EQ(Read(kBinarySection), ExternalModelsReadResult::NotRead);
        ASSERT_EQ(captured.Messages().size(), c.message ? 1u : 0u);
        if (c.message)
        {
            EXPECT_EQ(captured.Text(0), CString(c.message));
        }
        EXPECT_EQ(m_engine.nClears, 0);
    }
}

TEST_F(ExternalModelsSectionTest, DataFileReading)
{
    // No data file: the system's code for a missing file, nothing loaded.
    {
        CapturedMessages captured;
        EXPECT_EQ(Read(kBinarySection), ExternalModelsReadResult::NotRead);
        ASSERT_EQ(captured.Messages().size(), 1u);
        EXPECT_EQ(captured.Text(0), CString("Unable to load external model data: 2"));
        EXPECT_EQ(m_engine.nClears, 0);
    }
    // Only the older file.
    WriteDataFile("externalmodel.qorb", "older");
    EXPECT_EQ(Read(kBinarySection), ExternalModelsReadResult::Read);
    EXPECT_EQ(m_engine.readText, CString("older"));
    // The engine is given the version from the context, also when the data comes from the older
    // file.
    EXPECT_EQ(m_engine.readVersion, CString("18.1.0"));
    // Both: the newer one is read.
    WriteDataFile("externalmodel18.qorb", "newer");
    EXPECT_EQ(Read(kBinarySection), ExternalModelsReadResult::Read);
    EXPECT_EQ(m_engine.readText, CString("newer"));
    // Two reads from a data file have succeeded, one clear each. The failed first read added none.
    EXPECT_EQ(m_engine.nClears, 2);
    // Without "DataType" the engine reads the older XML form.
    EXPECT_EQ(Read("<ExternalModels><Expanded>false</Expanded></ExternalModels>"), ExternalModelsReadResult::Read);
    EXPECT_TRUE(m_engine.bXmlRead);
}

TEST_F(ExternalModelsSectionTest, WritingNeedsBlocksOfThisModel)
{
    // An older data file is already there, but without blocks in the engine it does not lead to a
    // section being written.
    WriteDataFile("externalmodel.qorb", "untouched");
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    EXPECT_EQ(WriteExternalModels(root, m_context), ExternalModelsWriteResult::NotWritten);
    EXPECT_TRUE(root.GetChild("ExternalModels").IsNull());
    EXPECT_FALSE(fs::exists(m_dir / "externalmodel18.qorb"));

    m_engine.nBlocks = 2;
    EXPECT_EQ(WriteExternalModels(root, m_context), ExternalModelsWriteResult::Written);
    // Compared as complete text, so the order of the elements matters as well as their values.
    EXPECT_EQ(root.GetChild("ExternalModels").GetOuterXml(),
              "<ExternalModels><Expanded>true</Expanded><InputOutputMap>false</InputOutputMap>"
              "<PerturbationSize>1e-6</PerturbationSize><DataType>Binary</DataType></ExternalModels>");
    // One save writes the blocks twice, first under the context's version and then under 17.5.0.
    ASSERT_EQ(m_engine.writtenVersions.size(), 2u);
    EXPECT_EQ(m_engine.writtenVersions[0], CString("18.1.0"));
    EXPECT_EQ(m_engine.writtenVersions[1], CString("17.5.0"));
    // Both files hold the blocks; no temporary file is left.
    EXPECT_EQ(Read(kBinarySection), ExternalModelsReadResult::Read);
    EXPECT_EQ(m_engine.readText, CString("blocks of the model"));
    // A leftover temporary file would show up here by its different extension.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().extension(), ".qorb") << entry.path();
}

TEST_F(ExternalModelsSectionTest, UnwritableDataFileFailsTheSave)
{
    CapturedMessages captured;
    m_engine.nBlocks = 1;
    // This folder is never created, so the data file cannot be opened for writing and the system's
    // code 2 ends up in the message.
    m_context.modelDirectory = (m_dir / "missing").string().c_str();
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    EXPECT_EQ(WriteExternalModels(root, m_context), ExternalModelsWriteResult::Failed);
    // After a failed save the document has no section that would point to data that was not
    // stored.
    EXPECT_TRUE(root.GetChild("ExternalModels").IsNull());
    ASSERT_EQ(captured.Messages().size(), 1u);
    EXPECT_EQ(captured.Text(0), CString("Unable to save external model data: 2"));
}

TEST(ExternalModelHeadings, InTheirOrder)
{
    CStringArray headings;
    // Shows that the list is emptied before it is filled: the count is 13, not 14.
    headings.Add("stale");
    GetExternalModelVariableHeadings(headings);
    ASSERT_EQ(headings.GetSize(), 13);
    EXPECT_EQ(headings[0], CString("Internal Name"));
    EXPECT_EQ(headings[6], CString("MIP State"));
    EXPECT_EQ(headings[7], CString("Operational Min"));
    EXPECT_EQ(headings[12], CString("Calculated Value"));
    GetExternalModelParameterHeadings(headings);
    // The list still held the 13 variable headings, so 6 instead of 19 shows the same for the
    // parameter headings.
    ASSERT_EQ(headings.GetSize(), 6);
    EXPECT_EQ(headings[4], CString("Parameter Type"));
    EXPECT_EQ(headings[5], CString("Parameter Value"));
}
