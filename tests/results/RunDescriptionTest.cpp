// The run description QuorDbExportData.xml: a file written by hand loads with
// every value, a saved one is well-formed XML and comes back byte for byte,
// a UTF-16 copy loads alike, damaged files load nothing, and the release
// frees what loads made.
#include <gtest/gtest.h>

#include "results/rundescription/RunDescriptionData.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace rundescription;

namespace
{

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons rely
    // on. A file that can't be opened gives an empty string, so callers that need content check
    // for that.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // An ofstream does not create folders, so the parent has to exist before the file is opened.
    // The stream is a temporary and closes at the end of its statement, so the bytes are on disk
    // when the caller goes on to load them.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-8 to UTF-16LE with a byte-order mark (the characters of these files lie in the BMP).
std::string Utf16Copy(const std::string& utf8)
{
    // The mark FF FE announces the little-endian order in which the loop below writes its byte
    // pairs.
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();)
    {
        // The cast to unsigned char matters: where char is signed, a byte such as 0xC3 would be
        // negative and miss both range tests below.
        unsigned c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        int n = 1;
        // The lead byte gives the length of the sequence and its first bits. For C3 BC, n is 2 and
        // cp starts as 3; the next byte adds six bits, (3 << 6) | 0x3C = 0xFC, which goes out as
        // FC 00. Bytes below 0xC0 pass through as single characters.
        if (c >= 0xE0)
            cp = c & 0x0F, n = 3;
        else if (c >= 0xC0)
            cp = c & 0x1F, n = 2;
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Low byte first, to agree with the byte-order mark.
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
        i += n;
    }
    return out;
}

const fs::path kHandWritten = testsupport::TestDataFile("results/rundescription/HandWritten.xml");

// A context of a loading process whose drive C: is a temporary folder.
class RunDescriptionTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared and m_drive takes its value from m_temp, so
    // the folder must stay declared before the variable.
    testsupport::TempFolder m_temp{"rundesc"};
    testsupport::ScopedEnv m_drive{"QUOR_DRIVE_C", m_temp.str()};
    // The place on disk of the folder that the run descriptions call C:\Models\Refinery. Tests
    // read here what Save wrote under the C: name.
    fs::path ModelFolder() const { return m_temp.path() / "Models" / "Refinery"; }

    // Save does not create the model's folder, it fails when the folder is missing, so the fixture
    // makes it before each test.
    void SetUp() override { fs::create_directories(ModelFolder()); }
};

// Gives the expected side of a comparison the same CString type as the members, so that contents
// are compared and failures print alike.
CString Text(const char* s)
{
    return CString(s);
}

} // namespace

TEST(RunDescriptionValues, NumbersTakeTheirWrittenForms)
{
    // Six decimals where they say the value exactly; otherwise the shortest
    // text that reads back as the same double.
    const struct
    {
        // Examples of both forms: 0.1 stays at six decimals because 0.100000 reads back as the
        // same double, while 1.0 / 3 would come back changed from 0.333333 and so takes its 16
        // digits. For 1e-7 six decimals would leave zero. 1e30 is long but exact, so it keeps the
        // decimal form.
        double value;
        const char* text;
    } doubles[] = {{12.5, "12.500000"},
                   {-0.25, "-0.250000"},
                   {36526.5, "36526.500000"},
                   {30, "30.000000"},
                   {0.98765432, "0.98765432"},
                   {1e-7, "1e-07"},
                   {0.1, "0.100000"},
                   {1.0 / 3, "0.3333333333333333"},
                   {1e30, "1000000000000000019884624838656.000000"}};
    for (const auto& c : doubles)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(c.text), DoubleText(c.value));
        double back = 0;
        ASSERT_TRUE(ScanDouble(DoubleText(c.value), back));
        // Compared without a tolerance on purpose: the written text must give back the identical
        // double, or a description saved again would drift.
        EXPECT_EQ(c.value, back);
    }
    // The atoi column is what AtoiText returns, isInt what ScanInt answers. A leading number is
    // enough for both, so "7x" counts as 7. "x1" and the empty text give 0 from AtoiText, and just
    // ScanInt tells them from a real zero. A number too large for an int stops at 2147483647.
    const struct
    {
        const char* text;
        int atoi;
        bool isInt;
    } ints[] = {{"7", 7, true},  {" 7", 7, true},  {"7x", 7, true}, {"-12abc", -12, true},
                {"+3", 3, true}, {"x1", 0, false}, {"", 0, false},  {"99999999999", 2147483647, true}};
    for (const auto& c : ints)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.atoi, AtoiText(c.text));
        int v = -99;
        EXPECT_EQ(c.isInt, ScanInt(c.text, v));
    }
    // The start value 4 shows that a failed scan leaves its output alone. Loading relies on this
    // where an element holds no number and the member's start value has to stay.
    double d = 4;
    EXPECT_FALSE(ScanDouble("not a number", d));
    EXPECT_EQ(4, d);
    // Leading blanks are skipped and what follows the number is ignored.
    EXPECT_TRUE(ScanDouble(" 2.5xyz", d));
    EXPECT_EQ(2.5, d);
    // Of the texts tried here "0" alone clears a flag. The comparison is with the text and not
    // with its number, so "00" is set although it reads as zero.
    EXPECT_EQ(FALSE, FlagOf("0"));
    for (const char* t : {"1", "", "false", "yes", "00"})
        EXPECT_EQ(TRUE, FlagOf(t)) << t;
}

TEST_F(RunDescriptionTest, HandWrittenFileLoadsEveryValue)
{
    // Stops with a clear reason when the data file is not there, instead of a failed load further
    // down.
    ASSERT_TRUE(testsupport::HasTestData(kHandWritten));
    CResultsContext eContext;
    CRunDescription e(eContext);
    // A value the file does not hold, so that the 42 checked below shows the load replacing what
    // the context had before.
    e.Context().m_nRunSolutionId = 5;
    ASSERT_TRUE(e.Load(kHandWritten.string().c_str(), false)) << e.Context().GetLastError().GetString();
    EXPECT_TRUE(e.m_bLoaded);

    // System elements and run flags.
    EXPECT_EQ(Text("QUOZ"), e.m_strSystem);
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, \xFCd would be read as one escape. The UTF-8 pair of the file arrives in the
    // member as the single byte FC.
    EXPECT_EQ(Text("Raffinerie S\xFC"
                   "d"),
              e.m_strCompanyName);
    EXPECT_EQ(Text("14.2.1"), e.m_strProgramVersion);
    EXPECT_EQ(Text("CLP 1.17"), e.Context().m_strOptimizerVersion);
    EXPECT_EQ(Text("C:\\Results"), e.Context().m_strOutputDatabaseTexts[0]);
    EXPECT_EQ(Text("Weekly plan"), e.Context().m_strOutputDatabaseTexts[1]);
    EXPECT_EQ(42, e.Context().m_nRunSolutionId);
    EXPECT_EQ(Text("R007"), e.Context().m_strRunId);
    EXPECT_EQ(Text("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), e.Context().m_strModelGuid);
    // The trailing blanks belong to the value: eight letters and four blanks. A load that trimmed
    // its texts would fail here.
    EXPECT_EQ(Text("Refinery    "), e.m_strPaddedModel);
    EXPECT_EQ(Text("C:\\Models"), e.Context().m_strBaseDirectory);
    EXPECT_EQ(Text("C:\\Models\\Refinery\\QuorModel.qorx"), e.m_strCalculateTableExt);
    EXPECT_EQ(Text("C:\\Logs"), e.Context().m_strLogDirectory);
    EXPECT_EQ(36526.5, e.Context().m_dRunStart);
    EXPECT_EQ(Text("PLANT"), e.m_strUserDomainName);
    EXPECT_EQ(Text("planner"), e.m_strUserName);
    EXPECT_EQ(Text("plant.example"), e.m_strMachineDomainName);
    EXPECT_EQ(Text("WS12"), e.m_strMachineName);
    EXPECT_EQ(Text("C:\\Models\\Refinery"), e.m_strModelDirectory);
    EXPECT_EQ(TRUE, e.m_bDeleteTables);
    EXPECT_EQ(3, e.Context().m_nReportedPeriod);
    // The flag is held by pointer, so "not given" differs from FALSE. ASSERT ends the test on
    // null, before the next line reads through it; the same pattern guards the lists below.
    ASSERT_NE(nullptr, e.m_pDoDbSolution);
    EXPECT_EQ(TRUE, *e.m_pDoDbSolution);  // "false" is not "0"
    EXPECT_EQ(TRUE, e.m_bDataValidation); // an empty flag is set
    EXPECT_EQ(FALSE, e.m_bErrorDetected);
    EXPECT_EQ(TRUE, e.m_bNoAddinsDuringExcelLaunch);
    EXPECT_EQ(FALSE, e.m_bNeedMultipleExecutions);

    // The model, its local models and the model-name list rebuilt from them.
    ASSERT_NE(nullptr, e.Context().m_pMainModel);
    EXPECT_EQ(Text("Refinery"), e.Context().m_pMainModel->m_strModelName);
    EXPECT_EQ(Text("C:\\Models\\Refinery"), e.Context().m_pMainModel->GetModelDirectory());
    ASSERT_NE(nullptr, e.Context().m_pLocalModels);
    // An empty array element gives an empty list, not a null one. No model files beside two local
    // models is accepted; it is more files than local models that makes a load fail.
    EXPECT_EQ(0, e.Context().m_pLocalModels->GetSize());
    ASSERT_NE(nullptr, e.m_pLocalModelList);
    ASSERT_EQ(2, e.m_pLocalModelList->GetSize());
    const CLocalModel& north = *e.m_pLocalModelList->GetAt(0);
    EXPECT_EQ(17, north.LocalModelID);
    EXPECT_EQ(TRUE, north.ValidFlag);
    EXPECT_EQ(FALSE, north.ReportFlag);
    EXPECT_EQ(Text("N"), north.CodeString);
    EXPECT_EQ(Text("North"), north.TextString);
    const CLocalModel& south = *e.m_pLocalModelList->GetAt(1);
    EXPECT_EQ(-1, south.LocalModelID);
    EXPECT_EQ(TRUE, south.ReportFlag); // no ReportFlag element: reported
    // Codes and names run in step with m_pLocalModelList, so index 1 is South in each of the
    // three.
    ASSERT_EQ(2, e.m_pLocalModelCodes->GetSize());
    EXPECT_EQ(Text("S"), e.m_pLocalModelCodes->GetAt(1));
    EXPECT_EQ(Text("South"), e.m_pLocalModelNameList->GetAt(1));
    // North has its ReportFlag off and drops out, so positions in this list do not match those of
    // the lists above.
    ASSERT_EQ(1, e.m_pReportedLocalModelNames->GetSize());
    EXPECT_EQ(Text("South"), e.m_pReportedLocalModelNames->GetAt(0));
    ASSERT_EQ(1u, e.m_nameModels.size()); // a standard model: one unnamed entry
    EXPECT_EQ(Text(""), e.m_nameModels[0]->m_strName);
    EXPECT_EQ(-1, e.m_nameModels[0]->m_nModelIndex);
    EXPECT_EQ(Text("Refinery"), e.m_nameModels[0]->m_strModelName);
    EXPECT_FLOAT_EQ(0.1587f, e.m_nameModels[0]->m_fVTW);
    ASSERT_EQ(1u, e.m_nameModelFiles.size());
    // The entry is the main model object itself and not a copy: a change through one pointer shows
    // through the other.
    EXPECT_EQ(e.Context().m_pMainModel, e.m_nameModelFiles[0]);

    // Assembled cases, sorted; the one without a number is left out.
    ASSERT_NE(nullptr, e.Context().m_pAssembledCases);
    ASSERT_EQ(2, e.Context().m_pAssembledCases->GetSize());
    const CAssembledCase& base = *e.Context().m_pAssembledCases->GetAt(0);
    EXPECT_EQ(1, base.m_nCase);
    EXPECT_EQ(Text("Base"), base.m_strName);
    EXPECT_EQ(-1, base.m_nReserved3);
    const CAssembledCase& c = *e.Context().m_pAssembledCases->GetAt(1);
    EXPECT_EQ(3, c.m_nCase);
    EXPECT_EQ(Text("Refinery"), c.m_strModel);
    EXPECT_EQ(1, c.m_nReserved1);
    EXPECT_EQ(5, c.m_nReserved2);
    EXPECT_EQ(1, c.m_nModifies);
    EXPECT_EQ(30, c.m_nSourceCase);
    EXPECT_EQ(2, c.m_nLoadSol);
    EXPECT_EQ(-1, c.m_nLoadXlp);
    EXPECT_EQ(3, c.m_nSaveSol);
    EXPECT_EQ(4, c.m_nSaveXlp);
    EXPECT_EQ(1, c.m_bFlagA);
    EXPECT_EQ(1, c.m_bFlagB);
    EXPECT_EQ(0, c.m_bFlagC);
    EXPECT_EQ(0, c.m_bIgnore);
    EXPECT_EQ(1, c.m_bExpert);
    EXPECT_EQ(1, c.m_bGenerate);
    EXPECT_EQ(0, c.m_bFbr);
    EXPECT_EQ('b', c.m_chPeriod);
    EXPECT_EQ(Text("High sulfur crude & \"winter\" grade"), c.m_strName);
    EXPECT_EQ(Text("Child"), c.m_strText1);
    EXPECT_EQ(Text("0.5"), c.m_strText2);
    EXPECT_EQ(Text("OBJFN < 100"), c.m_strText3);
    EXPECT_EQ(Text("OBJFN < 100.5"), c.m_strText4);
    EXPECT_EQ(-1, c.m_nReserved3);
    ASSERT_EQ(3, c.m_arrInts1.GetSize());
    EXPECT_EQ(0, c.m_arrInts1[1]);
    EXPECT_EQ(7, c.m_arrInts1[2]);
    ASSERT_EQ(1, c.m_arrInts2.GetSize());
    ASSERT_EQ(2, c.m_arrStrings1.GetSize());
    EXPECT_EQ(Text("second error"), c.m_arrStrings1[1]);
    ASSERT_EQ(1, c.m_arrStrings2.GetSize());

    // Case tables by name, with their changes; settings by name.
    ASSERT_EQ(2, c.m_arrTables.GetSize());
    EXPECT_EQ(Text("BUY"), c.m_arrTables[0]->m_strName);
    EXPECT_EQ(1, c.m_arrTables[0]->m_bReplaceAll);
    const CCaseTable& sell = *c.m_arrTables[1];
    EXPECT_EQ(3, sell.m_nOrder);
    EXPECT_EQ(1, sell.m_bFlag);
    EXPECT_EQ(1, sell.m_bReplace);
    EXPECT_EQ(0, sell.m_bReplaceAll);
    ASSERT_EQ(2, sell.m_arrLines.GetSize());
    EXPECT_EQ(Text("L2"), sell.m_arrLines[1]);
    ASSERT_EQ(2, sell.m_arrValues.GetSize());
    const CCaseValue& max = *sell.m_arrValues[0];
    EXPECT_EQ(Text("MAX"), max.m_strColumn);
    EXPECT_EQ(2, max.m_nOrder);
    // Six decimals would cut this value to 0.000123. The exact comparison holds the load to the
    // full digits that the file gives.
    EXPECT_EQ(0.000123456789, max.m_dValue);
    EXPECT_EQ('a', max.m_chPeriod);
    ASSERT_NE(nullptr, max.m_pOwner);
    EXPECT_EQ(Text("Tables\\SELL.XLSX[Sheet1]"), max.m_pOwner->m_strSource);
    EXPECT_TRUE(max.m_pOwner->m_bEnabled);
    // A COleDateTime counts days, with the time of day as the fraction, so .25 stands for six in
    // the morning.
    EXPECT_EQ(45000.25, static_cast<double>(max.m_pOwner->m_timeStamp));
    // A change without a number carries the marker kCaseNoValue, a blank period and a null owner.
    // Code that walks the values has to test the marker and the owner before using them.
    EXPECT_EQ(kCaseNoValue, sell.m_arrValues[1]->m_dValue);
    EXPECT_EQ(' ', sell.m_arrValues[1]->m_chPeriod);
    EXPECT_EQ(nullptr, sell.m_arrValues[1]->m_pOwner);
    ASSERT_EQ(1, sell.m_arrTexts.GetSize());
    EXPECT_EQ(Text("Light straight run, summer grade"), sell.m_arrTexts[0]->m_strText);
    ASSERT_EQ(2, c.m_arrSettings.GetSize());
    const CCaseSetting& a = *c.m_arrSettings[0];
    EXPECT_EQ(Text("A"), a.m_strName);
    EXPECT_EQ(kCaseNoValue, a.m_dValue);
    ASSERT_NE(nullptr, a.m_pOwner);
    EXPECT_FALSE(a.m_pOwner->m_bEnabled);
    // A missing time stamp must be told by its status. The number zero would not do, since it is a
    // valid date for COleDateTime.
    EXPECT_EQ(COleDateTime::null, a.m_pOwner->m_timeStamp.GetStatus());
    // One setting can hold a text and a number together; neither replaces the other.
    EXPECT_EQ(Text("on"), c.m_arrSettings[1]->m_strText);
    EXPECT_EQ(2.5, c.m_arrSettings[1]->m_dValue);

    // Case lists.
    ASSERT_NE(nullptr, e.m_pSelectedCases);
    ASSERT_EQ(4, e.m_pSelectedCases->GetSize());
    // Repeated case numbers stay: entries 1 and 2 are both 7. The list is neither sorted nor
    // thinned out, unlike the assembled cases.
    EXPECT_EQ(7, e.m_pSelectedCases->GetAt(1));
    EXPECT_EQ(7, e.m_pSelectedCases->GetAt(2));
    EXPECT_EQ(0, e.m_pSelectedCases->GetAt(3));
    ASSERT_NE(nullptr, e.m_pCasesToBeSolved);
    ASSERT_EQ(2, e.m_pCasesToBeSolved->GetSize());
    EXPECT_EQ(1234567, e.m_pCasesToBeSolved->GetAt(1));

    // Scenario conditions by assembled case.
    ASSERT_NE(nullptr, e.m_pScenarioLogic);
    ASSERT_EQ(2, e.m_pScenarioLogic->GetSize());
    const CScenarioExecutionLogic& two = *e.m_pScenarioLogic->GetAt(0);
    EXPECT_EQ(2, two.GetAssembledCase());
    EXPECT_EQ(-1, two.GetCaseNumber());
    EXPECT_EQ(Text(""), two.GetSelFormulaTolerance());
    EXPECT_EQ(Text("OBJFN > 0"), two.GetModifiedExpression());
    const CScenarioExecutionLogic& four = *e.m_pScenarioLogic->GetAt(1);
    EXPECT_EQ(4, four.GetCaseNumber());
    EXPECT_EQ(2, four.GetParentCase());
    EXPECT_EQ(1, four.GetBaseCase());
    EXPECT_EQ(Text("0.1"), four.GetSelFormulaTolerance());

    // The extended-tag processor.
    ASSERT_NE(nullptr, e.m_pTagProcessor);
    const CExtendedTagProcessor& p = *e.m_pTagProcessor;
    EXPECT_EQ(-5, p.ModeTagCreationIndex);
    EXPECT_EQ(12, p.ThreeCharTagCreationIndex);
    EXPECT_EQ(0, p.PlantTagCreationIndex);
    EXPECT_EQ(12170, p.SubmodelTagCreationIndex);
    EXPECT_EQ(54, p.CrudeUnitTagCreationIndex);
    EXPECT_EQ(9, p.TwoCharOtherTagCreationIndex);
    EXPECT_EQ(Text("North"), p.ResolvedPlant);
    EXPECT_EQ(Text("C:\\Results\\Tags.mdb"), p.AccessDatabaseFilePath);
    ASSERT_EQ(2, p.Plants.GetSize());
    EXPECT_EQ(Text("South"), p.Plants.GetAt(1).ExtendedTag);
    EXPECT_EQ(1, p.Plants.GetAt(1).DatabaseIndex);
    // Plants keeps a second array of its entries, which has to grow along with the first.
    // LookupAlias leads from the extended tag to the short one, here from North to N.
    ASSERT_EQ(2, p.Plants.GetShortCopySize());
    EXPECT_EQ(Text("S"), p.Plants.GetShortCopyAt(1).ShortTag);
    EXPECT_EQ(Text("N"), p.LookupAlias("North"));
    EXPECT_EQ(0, p.Modes.GetSize());
    ASSERT_EQ(2, p.VpoolTags.GetCount());
    EXPECT_EQ(Text("POOL2"), p.VpoolTags.GetTail());

    // Periods by code, per-case rows by case number.
    ASSERT_NE(nullptr, e.Context().m_pPeriodList);
    ASSERT_EQ(2, e.Context().m_pPeriodList->m_periods.GetSize());
    const CQuorPeriod& p1 = *e.Context().m_pPeriodList->m_periods[0];
    EXPECT_EQ(Text("P1"), p1.name);
    EXPECT_EQ(1, p1.recurse);
    EXPECT_EQ(1, p1.mip);
    EXPECT_EQ(1.0, p1.length); // no number: the start value stays
    const CQuorPeriod& p3 = *e.Context().m_pPeriodList->m_periods[1];
    EXPECT_EQ(0, p3.recurse);
    EXPECT_EQ(30.0, p3.length);
    EXPECT_EQ(0.98765432, p3.pvf);
    ASSERT_NE(nullptr, e.Context().m_pPerCases);
    ASSERT_EQ(2, e.Context().m_pPerCases->GetSize());
    EXPECT_EQ(1, e.Context().m_pPerCases->GetAt(0)->m_nCase);
    EXPECT_EQ(Text("W1"), e.Context().m_pPerCases->GetAt(0)->m_strRowKey);
    EXPECT_EQ(1.0, e.Context().m_pPerCases->GetAt(0)->m_dLength);
    EXPECT_EQ(0.5, e.Context().m_pPerCases->GetAt(1)->m_dLength);
    EXPECT_EQ(Text("Summer"), e.Context().m_pPerCases->GetAt(1)->m_strDescription);

    // Engine messages in file order; the empty one gives an empty record.
    ASSERT_NE(nullptr, e.m_pErrorMessages);
    ASSERT_EQ(2, e.m_pErrorMessages->GetSize());
    const CErrorMessage& m = e.m_pErrorMessages->GetAt(0);
    EXPECT_EQ(Text("E101"), m.m_strCode);
    EXPECT_EQ(Text("LSR"), m.m_strColumn);
    ASSERT_EQ(3, m.m_aTables.GetSize());
    EXPECT_EQ(Text("CAPS"), m.m_aTables[2]);
    EXPECT_EQ(Text(""), e.m_pErrorMessages->GetAt(1).m_strCode);
}

TEST_F(RunDescriptionTest, SavedFileIsValidXmlAndComesBackByteForByte)
{
    // The case list file of the parallel run: case numbers of any width.
    WriteBytes(ModelFolder() / "mpi_case_info.dat", "12  sol12.nlp 0 0 1\r\n1234567 sol.nlp 0 0 0\n5 x\n\n99 after\n");
    CResultsContext loadedContext;
    CRunDescription loaded(loadedContext);
    ASSERT_TRUE(loaded.Load(kHandWritten.string().c_str(), false)) << loaded.Context().GetLastError().GetString();
    ASSERT_TRUE(loaded.Save()) << loaded.Context().GetLastError().GetString();
    // The target comes from the model's folder and not from the path that was loaded, so saving
    // never writes over the hand-written test file.
    EXPECT_EQ(Text("C:\\Models\\Refinery\\QuorDbExportData.xml"), loaded.m_strFilePath);
    const fs::path saved = ModelFolder() / "QuorDbExportData.xml";
    const std::string first = ReadBytes(saved);
    ASSERT_FALSE(first.empty());

    // Well-formed for an independent parser.
    const std::string lint = "xmllint --noout '" + saved.string() + "' 2>&1";
    // The shell returns the parser's exit status, 0 for well-formed XML. A machine without xmllint
    // gives a nonzero status, so the test then fails rather than skipping the check.
    EXPECT_EQ(0, std::system(lint.c_str())) << lint;

    // Every value goes through: FileVersion is the program version, doubles
    // keep their digits, case values and texts are written.
    for (const char* expected :
         {"<FileVersion>14.2.1</FileVersion>", "<DateRunStart>36526.500000</DateRunStart>", "<PVF>0.98765432</PVF>",
          "<Length>30.000000</Length>", "<Value>0.000123456789</Value>", "<CaseToBeSolved>1234567</CaseToBeSolved>",
          "<Text>Light straight run, summer grade</Text>", "<Name>Tables\\SELL.XLSX[Sheet1]</Name>",
          "<CompanyName>Raffinerie S\xC3\xBC"
          "d</CompanyName>",
          "<QuorModelFile Description=\"model file\">"})
        EXPECT_NE(std::string::npos, first.find(expected)) << expected;
    // In mpi_case_info.dat the 99 stands after the blank line, and the blank line ends the list.
    EXPECT_EQ(std::string::npos, first.find("<CaseToBeSolved>99</CaseToBeSolved>"));

    // Reloaded into a fresh context and saved again: the same bytes.
    CResultsContext againContext;
    // A new context is needed here, because a second load into a loaded one appends and would
    // double the lists.
    CRunDescription again(againContext);
    ASSERT_TRUE(again.Load(saved.string().c_str(), false)) << again.Context().GetLastError().GetString();
    ASSERT_NE(nullptr, again.m_pCasesToBeSolved);
    // These are the numbers that begin the lines of mpi_case_info.dat: 12, 1234567 and 5. Seven
    // digits must come through whole, and it makes no difference whether a line ends in CR LF or
    // LF.
    ASSERT_EQ(3, again.m_pCasesToBeSolved->GetSize());
    EXPECT_EQ(1234567, again.m_pCasesToBeSolved->GetAt(1));
    ASSERT_TRUE(again.Save());
    // This save wrote over the file it was loaded from, so the earlier bytes have to be held in
    // first for the comparison.
    EXPECT_EQ(first, ReadBytes(saved));

    // A UTF-16 copy with a byte-order mark loads alike.
    const fs::path utf16 = m_temp.path() / "utf16.xml";
    WriteBytes(utf16, Utf16Copy(first));
    CResultsContext wideContext;
    CRunDescription wide(wideContext);
    ASSERT_TRUE(wide.Load(utf16.string().c_str(), false)) << wide.Context().GetLastError().GetString();
    EXPECT_EQ(Text("Raffinerie S\xFC"
                   "d"),
              wide.m_strCompanyName);
    ASSERT_TRUE(wide.Save());
    // The encoding of the input leaves no trace: what was loaded as UTF-16 is saved in the same
    // UTF-8 bytes as before.
    EXPECT_EQ(first, ReadBytes(saved));
}

TEST_F(RunDescriptionTest, DamagedFilesLoadNothingAndNameTheFile)
{
    const std::string good = ReadBytes(kHandWritten);
    // Works on a fresh copy of the good text, so each damaged file differs from it in one place.
    // If the data file no longer holds the text sought, the EXPECT names it and replace then
    // throws std::out_of_range, which ends the test.
    const auto replace = [&good](const std::string& from, const std::string& to)
    {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return s.replace(at, from.size(), to);
    };
    // The damage goes from no file, through text that is not XML, to well-formed XML whose content
    // does not add up. In the last row three model files meet the two local models of the
    // hand-written file, one more than can be paired.
    const struct
    {
        const char* name;
        std::string text; // empty: no file
        // A part of the expected message, not the whole. For the truncated file an opening bracket
        // must follow the file name directly.
        const char* reason;
    } cases[] = {
        {"missing.xml", "", "missing.xml"},
        {"truncated.xml", good.substr(0, good.size() / 2), "truncated.xml("},
        {"not-xml.xml", "QUOZ 14.2.1 R007\n", "not-xml.xml"},
        {"empty-model.xml", replace("<ModelFileDir>C:\\Models\\Refinery</ModelFileDir>", ""),
         "QuorModelFile has no content"},
        {"empty-local-file.xml",
         replace("<QuorModelFileArray Description=\"local model file array\"/>",
                 "<QuorModelFileArray><QuorModelFile/></QuorModelFileArray>"),
         "entry 1 of QuorModelFileArray has no content"},
        {"too-few-local-models.xml",
         replace("<QuorModelFileArray Description=\"local model file array\"/>",
                 "<QuorModelFileArray><QuorModelFile><ModelFileDir>C:\\Models\\A</ModelFileDir></QuorModelFile>"
                 "<QuorModelFile><ModelFileDir>C:\\Models\\B</ModelFileDir></QuorModelFile>"
                 "<QuorModelFile><ModelFileDir>C:\\Models\\C</ModelFileDir></QuorModelFile></QuorModelFileArray>"),
         "lists 3 model files but LocalModelArray only 2"},
    };
    // Stands for a list of the application. It lives outside the loop, so a load that filled or
    // emptied it for one case would show in the count at the end.
    CArray<int, int> selected;
    selected.Add(11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = m_temp.path() / c.name;
        if (!c.text.empty())
            WriteBytes(path, c.text);
        // A new context for each case keeps an error text or a value of one damaged file from
        // passing the checks of the next.
        CResultsContext eContext;
        CRunDescription e(eContext);
        // The good file would set this flag to TRUE and the system to QUOZ. Starting from other
        // values makes it visible if a failing load has already stored something.
        e.m_bNoAddinsDuringExcelLaunch = FALSE;
        e.m_strSystem = "KEEP";
        e.m_pSelectedCases = &selected;
        EXPECT_FALSE(e.Load(path.string().c_str(), false));
        // Find returns -1 when the text is absent and its position otherwise, so 0 or more means
        // that the message holds it.
        EXPECT_GE(e.Context().GetLastError().Find(path.string().c_str()), 0) << e.Context().GetLastError().GetString();
        EXPECT_GE(e.Context().GetLastError().Find(c.reason), 0) << e.Context().GetLastError().GetString();
        // Nothing was read, nothing was let go.
        EXPECT_FALSE(e.m_bLoaded);
        // Some of the damaged files still have sound system elements and fail on their models. The
        // old value survives only if a load checks the whole description before it stores
        // anything.
        EXPECT_EQ(Text("KEEP"), e.m_strSystem);
        EXPECT_EQ(FALSE, e.m_bNoAddinsDuringExcelLaunch);
        EXPECT_EQ(&selected, e.m_pSelectedCases);
        EXPECT_EQ(nullptr, e.Context().m_pAssembledCases);
        EXPECT_EQ(nullptr, e.m_loadedRunData);
        EXPECT_TRUE(e.m_nameModels.empty());
    }
    EXPECT_EQ(1, selected.GetSize());
}

TEST_F(RunDescriptionTest, LoadsOwnWhatTheyReadAndTheReleaseFreesOnlyThat)
{
    // The application's lists are let go, never filled or freed by a load.
    CArray<int, int> appSelected;
    // This list lives on the stack and belongs to the test, so a release that deleted it would
    // break the program. The entry 11 marks it, to be looked for at the end.
    appSelected.Add(11);
    CResultsContext eContext;
    CRunDescription e(eContext);
    e.m_pSelectedCases = &appSelected;
    e.ReleaseLoadedRunData(); // never loaded: nothing changes
    EXPECT_EQ(&appSelected, e.m_pSelectedCases);

    ASSERT_TRUE(e.Load(kHandWritten.string().c_str(), false));
    // The load put a list of its own in place of the application's; the four entries went there
    // and not into appSelected.
    EXPECT_NE(&appSelected, e.m_pSelectedCases);
    EXPECT_EQ(4, e.m_pSelectedCases->GetSize());
    // A second load into the loaded context appends to what it loaded.
    ASSERT_TRUE(e.Load(kHandWritten.string().c_str(), false));
    // Appending does not look for duplicates: 4 + 4 selected cases, 2 + 2 assembled cases, and the
    // two arrays of Plants still equally long.
    EXPECT_EQ(8, e.m_pSelectedCases->GetSize());
    EXPECT_EQ(4, e.Context().m_pAssembledCases->GetSize());
    EXPECT_EQ(4, e.m_pTagProcessor->Plants.GetSize());
    EXPECT_EQ(4, e.m_pTagProcessor->Plants.GetShortCopySize());
    EXPECT_EQ(4, e.m_pErrorMessages->GetSize());

    e.ReleaseLoadedRunData();
    EXPECT_FALSE(e.m_bLoaded);
    EXPECT_EQ(nullptr, e.m_loadedRunData);
    // The casts bring pointers of different types into one list. The members end up null,
    // m_pSelectedCases too: the release does not put back the application's list that the load let
    // go, so the application has to set it again.
    for (const void* member :
         {static_cast<const void*>(e.Context().m_pMainModel), static_cast<const void*>(e.Context().m_pLocalModels),
          static_cast<const void*>(e.Context().m_pAssembledCases), static_cast<const void*>(e.m_pTagProcessor),
          static_cast<const void*>(e.Context().m_pPeriodList), static_cast<const void*>(e.m_pSelectedCases),
          static_cast<const void*>(e.m_pCasesToBeSolved), static_cast<const void*>(e.m_pDoDbSolution),
          static_cast<const void*>(e.m_pErrorMessages), static_cast<const void*>(e.m_pLocalModelCodes)})
        EXPECT_EQ(nullptr, member);
    EXPECT_TRUE(e.m_nameModels.empty());
    EXPECT_TRUE(e.m_nameModelFiles.empty());
    // Values stay; a second release does nothing.
    EXPECT_EQ(Text("QUOZ"), e.m_strSystem);
    e.ReleaseLoadedRunData();
    // Both loads and both releases have passed by the application's list: one entry, still 11.
    ASSERT_EQ(1, appSelected.GetSize());
    EXPECT_EQ(11, appSelected[0]);
}

TEST(RunDescriptionNameModels, GlobalModelEntriesSortedByNameOrAlias)
{
    CQuorModelFile global;
    global.m_strModelName = "Global";
    global.SetModelType(MODELTYPE_GLOBAL);
    CLocalModelFileArray files{TRUE};
    CLocalModelArray locals{TRUE};
    // Not in alphabetical order on purpose, so that the sorted result differs from the order in
    // which the models are added.
    const char* codes[] = {"B", "A", "C"};
    for (int i = 0; i < 3; ++i)
    {
        auto* file = new CQuorModelFile;
        file->m_strModelName = CString("Plant") + codes[i];
        // Gives 0.25, 0.5 and 0.75, which binary floating point holds exactly. That is why the
        // float member can be compared with EXPECT_EQ below.
        file->m_settings.m_VTW.SetValue(0.25 * (i + 1));
        files.Add(file);
        auto* local = new CLocalModel;
        local->CodeString = codes[i];
        locals.Add(local);
    }
    CResultsContext eContext;
    CRunDescription e(eContext);
    e.Context().m_pMainModel = &global;
    e.Context().m_pLocalModels = &files;
    e.m_pLocalModelList = &locals;
    ASSERT_TRUE(e.RebuildNameModels(false));
    ASSERT_EQ(3u, e.m_nameModels.size());
    const struct
    {
        const char* name;
        int index;
        const char* model;
        // The index is the place among the local models before sorting: A was added second, so it
        // comes first with index 1, model PlantA and 0.25 * 2 = 0.5.
        float vtw;
    } expected[] = {{"A", 1, "PlantA", 0.5f}, {"B", 0, "PlantB", 0.25f}, {"C", 2, "PlantC", 0.75f}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(expected[i].name), e.m_nameModels[i]->m_strName);
        EXPECT_EQ(expected[i].index, e.m_nameModels[i]->m_nModelIndex);
        EXPECT_EQ(Text(expected[i].model), e.m_nameModels[i]->m_strModelName);
        EXPECT_EQ(expected[i].vtw, e.m_nameModels[i]->m_fVTW);
        // The model files stay in the order of the local models.
        EXPECT_EQ(files[i], e.m_nameModelFiles[i]);
    }

    // With aliases the names are the plant codes of the codes' plant names;
    // one the processor does not know gives an empty name.
    CExtendedTagProcessor processor;
    processor.Plants.Insert("A", "PA");
    processor.Plants.Insert("C", "PC");
    e.m_pTagProcessor = &processor;
    ASSERT_TRUE(e.RebuildNameModels(true));
    ASSERT_EQ(3u, e.m_nameModels.size());
    // The unknown code is B, as index 0 on the next line shows. Its entry is kept, and the empty
    // name sorts it ahead of PA and PC.
    EXPECT_EQ(Text(""), e.m_nameModels[0]->m_strName);
    EXPECT_EQ(0, e.m_nameModels[0]->m_nModelIndex);
    EXPECT_EQ(Text("PA"), e.m_nameModels[1]->m_strName);
    EXPECT_EQ(Text("PC"), e.m_nameModels[2]->m_strName);

    // Fewer local models than local model files: no list, not a partial one.
    locals.DeleteAt(2);
    // Three model files now face two local models, so the third has no code to take a name from.
    EXPECT_FALSE(e.RebuildNameModels(false));
    // The lists were filled by the successful call above. A failed rebuild empties them, so no
    // entries of the earlier state are left for a caller to use.
    EXPECT_TRUE(e.m_nameModels.empty());
    EXPECT_TRUE(e.m_nameModelFiles.empty());
}

TEST_F(RunDescriptionTest, SavesAnApplicationContextWithClusterFolders)
{
    // Shows the input: VENK_UseCluster, VENK_UseClusterNodeCfg
    // The context as the application leaves it: a model, nothing else.
    CQuorModelFile model;
    model.m_strModelName = "Refinery";
    model.SetModelDirectory("C:\\Models\\Refinery");
    CResultsContext eContext;
    CRunDescription e(eContext);
    e.Context().m_pMainModel = &model;
    const fs::path saved = ModelFolder() / "QuorDbExportData.xml";
    ASSERT_TRUE(e.Save()) << e.Context().GetLastError().GetString();
    const std::string plain = ReadBytes(saved);
    // Lists that are null are written as empty elements and a null m_pDoDbSolution as 0, so a
    // context with nothing but a model still gives a complete description.
    for (const char* expected : {"<ModelFileDir>C:\\Models\\Refinery</ModelFileDir>", "<DoDbSolution>0</DoDbSolution>",
                                 "<System />", "<SubmodelTagCreationIndex>12168</SubmodelTagCreationIndex>",
                                 "<AssembledCases />", "<ErrorMessages />", "<CasesToBeSolved />"})
        EXPECT_NE(std::string::npos, plain.find(expected)) << expected;

    // Cluster nodes get the folder's network name.
    model.m_settings.m_VENK_UseCluster.SetValue(1);
    model.m_settings.m_VENK_UseClusterNodeCfg.SetValue(1);
    ASSERT_TRUE(e.Save());
    const std::string cluster = ReadBytes(saved);
    // The literal stands for two backslashes, the start of a network path.
    const size_t at = cluster.find("<ModelFileDir>\\\\");
    ASSERT_NE(std::string::npos, at);
    // The search goes on from the match above. The host name between the two parts differs by
    // machine and is left open: C:\Models\Refinery becomes two backslashes, the host, then
    // \C\Models\Refinery, with the drive letter as the share.
    EXPECT_NE(std::string::npos, cluster.find("\\C\\Models\\Refinery</ModelFileDir>", at));

    // A folder that is not there: no file, and the reason names it.
    model.SetModelDirectory("C:\\Models\\Missing");
    EXPECT_FALSE(e.Save());
    EXPECT_GE(e.Context().GetLastError().Find("C:\\Models\\Missing\\QuorDbExportData.xml"), 0)
        << e.Context().GetLastError().GetString();
    // Without a main model there is no folder to save into. Save has to answer false here and must
    // not read through the null pointer.
    e.Context().m_pMainModel = nullptr;
    EXPECT_FALSE(e.Save());
}
