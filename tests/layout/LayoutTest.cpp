// The layering of the repository: every include of the project's sources
// against the folder table (tests/layout/folders.txt), Qt only in the Qt
// folders, no comment or string that points at an outside document, no
// bare code where the code has a name, no message id named outside
// resources/StringIds.h, and bare deletes and uses of theApp only where their
// lists (tests/layout/kept-deletes.txt, theapp-uses.txt) say why. Each
// finding is reported with its file and line. The checks themselves are tried
// first on small texts, so a check that stopped finding anything would fail.
#include "tests/layout/FolderTable.h"
#include "tests/layout/LayoutChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// Joined as kRoot + "/" + file wherever a file is read. The paths RepositoryFiles gives are
// relative to this folder, and the checks judge a file by that relative path, so the root is added
// only for reading and never passed to a check.
const std::string kRoot = QUOR_SOURCE_DIR;
// Serves both as the path the table is read from and as the name its findings carry, so a failure
// about a table line points at the table file itself.
const std::string kTableName = "tests/layout/folders.txt";

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes as they stand on disk, line ends included. A file that does not
    // open gives an empty text and no error. A check that looks for forbidden forms finds nothing
    // in an empty text, which is one reason the repository tests also expect minimum counts.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Report(const std::vector<LayoutViolation>& findings)
{
    for (const LayoutViolation& f : findings)
        ADD_FAILURE_AT(f.file.c_str(), f.line) << f.file << ":" << f.line << ": " << f.message;
}

const CFolderTable& RepositoryTable()
{
    // The table is parsed once, on the first call, and shared by the tests after it. Its parse
    // findings are therefore reported in whichever test asks for the table first; when a filter
    // runs one test alone, they show up there.
    static const CFolderTable table = []
    {
        // Findings do not stop the load: Report is non-fatal and the table is returned with
        // whatever Parse kept, so the calling test goes on with its own check.
        CFolderTable t;
        Report(t.Parse(ReadText(kRoot + "/" + kTableName), kTableName));
        return t;
    }();
    return table;
}

std::vector<std::string> Messages(const std::vector<LayoutViolation>& findings)
{
    // Folds line and message into one string, such as "2: util may not include ...", so that a
    // single EXPECT_EQ compares number, order, lines and wording of the findings at once. The file
    // is dropped; tests that care about it build their own strings.
    std::vector<std::string> messages;
    for (const LayoutViolation& f : findings)
        messages.push_back(std::to_string(f.line) + ": " + f.message);
    return messages;
}

const char* const kSmallTable = R"(
platform/afx:
platform/os:      platform/afx   # a comment
formats:          platform/os
util:             platform/os
app/core:         util
results/*:        app/core
app/gui:          app/core
allow platform/os -> formats
internal results/a/Export.h
)";
} // namespace

// ---- The checks on small texts.

TEST(LayoutRules, FolderTableOrderAndClosure)
{
    CFolderTable table;
    // The table must parse without findings before its answers mean anything, so a finding here
    // ends the test.
    ASSERT_TRUE(table.Parse(kSmallTable, "t").empty());
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };
    // The second case also shows that exceptions are not followed further: app/core reaches
    // platform/os, and platform/os may include formats by the allow line, yet app/core may not.
    // With that line and its own, formats and platform/os may include each other.
    const Case cases[] = {
        {"app/core", "platform/afx", true}, // through util and platform/os
        {"app/core", "formats", false},     // a folder beside it, not below
        {"platform/os", "formats", true},   // the exception, one way only
        {"formats", "platform/os", true},
        {"platform/afx", "platform/os", false},
        {"results/collector/db", "app/core", true}, // governed by results/*
        {"results/a", "results/b", true},           // one line
        {"app/gui", "results/a", false},
        {"solvers", "util", false}, // no line
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.MayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    // An internal header: its own folder and those under it only.
    const Case headers[] = {
        {"results/a", "results/a/Export.h", true},  {"results/a/db", "results/a/Export.h", true},
        {"results/b", "results/a/Export.h", false}, {"results/ab", "results/a/Export.h", false},
        {"app/gui", "results/a/Export.h", false},   {"app/gui", "results/a/Other.h", true},
    };
    for (const Case& c : headers)
        EXPECT_EQ(table.MayIncludeHeader(c.from, c.to), c.allowed) << c.from << " -> " << c.to;

    // Lines that break the table's rules.
    CFolderTable broken;
    const auto findings =
        broken.Parse("util: app/core\napp/core:\napp/core:\nx/gui:\ny: x/gui\nallow y -> z\nno colon\n"
                     "internal Top.h\ninternal nowhere/X.h\n",
                     "t");
    EXPECT_EQ(Messages(findings), (std::vector<std::string>{
                                      "1: util builds on app/core, which has no line above it",
                                      "3: app/core has a line above already",
                                      "5: y is no Qt folder and may not build on the Qt folder x/gui",
                                      "7: a folder line is written \"<folder>: <folders it builds on>\"",
                                      "8: an internal header is written \"internal <folder>/<header>\"",
                                      "6: an exception names folders that have lines of their own",
                                      "9: the internal header nowhere/X.h stands in a folder without a line of its own",
                                  }));
}

TEST(LayoutRules, IncludesAgainstTheTable)
{
    CFolderTable table;
    ASSERT_TRUE(table.Parse(kSmallTable, "t").empty());
    // The first part of an include is looked up in this set. "Local.h" and <vector> have no first
    // part in it, so they are not judged against the table.
    const std::set<std::string> top = {"platform", "formats", "util", "app", "results", "tests"};
    const std::string text = "#include \"util/Path.h\"\n"
                             "#include \"app/core/QUOR32App.h\"\n"    // line 2: above util
                             "  #  include <platform/afx/String.h>\n" // allowed by closure
                             "#include \"Local.h\"\n"                 // same folder
                             "#include <vector>\n"
                             "#include \"../app/core/Services.h\"\n"   // line 6
                             "#include \"tests/support/TempDir.h\"\n"; // line 7
    EXPECT_EQ(Messages(CheckIncludes(table, top, "util/Strings.cpp", text)),
              (std::vector<std::string>{
                  "2: util may not include app/core/QUOR32App.h (app/core is not among the folders util builds on)",
                  "6: \"../app/core/Services.h\" climbs with \"..\": include by the path from the repository root",
                  "7: util may not include tests/support/TempDir.h: only tests use tests/",
              }));
    // An internal header from a folder beside its own; from its own folder, and from tests, it is fine.
    const std::string internal = "#include \"results/a/Export.h\"\n";
    EXPECT_EQ(Messages(CheckIncludes(table, top, "results/b/Run.cpp", internal)),
              (std::vector<std::string>{"1: results/b may not include results/a/Export.h: it is internal to "
                                        "results/a/; reach it through the headers results/a/ offers"}));
    for (const char* file : {"results/a/Export.cpp", "results/a/db/Rows.cpp", "tests/results/ExportTest.cpp"})
        EXPECT_TRUE(CheckIncludes(table, top, file, internal).empty()) << file;
    // Tests include anything; a folder without a line is named once.
    EXPECT_TRUE(CheckIncludes(table, top, "tests/util/StringsTest.cpp", text).empty());
    EXPECT_EQ(Messages(CheckIncludes(table, top, "engine/Host.cpp", "#include <vector>\n")),
              (std::vector<std::string>{"0: folder engine has no line in tests/layout/folders.txt"}));
}

TEST(LayoutRules, QtOnlyInGuiFoldersAndTests)
{
    // The first three are Qt headers, and the other three come close: <queue> begins with a small
    // q, and QuorModel.h and QUOR.h begin with a capital Q. A check that went by the first letter
    // alone would report them.
    const std::string text = "#include <QWidget>\n#include <QtCore/QString>\n#include <qglobal.h>\n"
                             "#include <queue>\n#include \"QuorModel.h\"\n#include <QUOR.h>\n";
    EXPECT_EQ(CheckQtIncludes("util/Grid.cpp", text).size(), 3u);
    EXPECT_EQ(CheckQtIncludes("util/Grid.cpp", text)[1].line, 2);
    EXPECT_TRUE(CheckQtIncludes("util/gui/GridView.cpp", text).empty());
    EXPECT_TRUE(CheckQtIncludes("app/gui/MainFrame.cpp", text).empty());
    EXPECT_TRUE(CheckQtIncludes("platform/gui/Actions.cpp", text).empty());
    EXPECT_TRUE(CheckQtIncludes("tests/util/GridTest.cpp", text).empty());
    // Benchmarks get no exemption here, unlike in CheckIncludes: the same text gives the three
    // findings it gives in util/.
    EXPECT_EQ(CheckQtIncludes("bench/GridBench.cpp", text).size(), 3u);
}

TEST(LayoutRules, OutsideReferencesInCommentsAndStrings)
{
    struct Case
    {
        const char* text;
        bool found;
    };
    // Each text is judged as a C++ file, so only words in comments and strings count. Some cases
    // differ by little: a comment holding just "15." is found, but "15. files: one per case" is
    // not, and "11.-13." is found in a comment but not as code. The quote marks in 1'000 and '\"'
    // are there because a splitter that took them for the start of a literal would misread the
    // rest of the line.
    const Case cases[] = {
        {"// as Part 8.102 says\n", true},
        {"/* read\n   per spec */\n", true},
        {"const char* s = \"see piece-04\";\n", true},
        {"// step 3.6 of the loader\n", true},
        {"// Steps 2 to 4: codes\n", true},
        {"int x; // the spec says so\n", true},
        {"auto t = R\"(Part 12)\";\n", true},
        {"// see ENGINE.md\n", true},
        {"const CString spec = Spec(1); int Part = 3;\n", false}, // code, not comment
        {"// a specification blend b, the blend-specification lines\n", false},
        {"// a spec quality, decoded from the specification rows plus the spec\n", false},
        {"// Unable to find the specified worksheet\n", false},
        {"// the steps of a run, a step of 2\n", false},
        {"int n = 1'000; // thousands\n", false},
        {"char c = '\"'; // Part of the name\n", false},
        {"    // 11.-13.\n", true},
        {"    // 15.\n", true},
        {"    // 15. files: one per case\n", false},
        {"const char* s = \"range 1 to \"\n    \"29.\";\n", false},
        {"// Where two descriptions of a slot differ, the first holds\n", true},
        {"// the names of the service's own description\n", true},
        {"// added by the issue that builds the subsystem\n", true},
        {"double d = 11.-13.; // the range 11 to 13\n", false},
        {"// the description of the submodel\n", false},
    };
    // Compares only whether something was found, not how many findings there are or where they
    // stand.
    for (const Case& c : cases)
        EXPECT_EQ(!CheckOutsideReferences("util/Text.cpp", c.text).empty(), c.found) << c.text;

    const auto findings = CheckOutsideReferences("util/Text.cpp", "int a;\n/* one\n two: Part 8 */\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, 3);
    // Other text files are read line by line, whole.
    EXPECT_EQ(CheckOutsideReferences("scripts/setup", "echo ok\n# step 4.1 of the install\n").at(0).line, 2);
}

TEST(LayoutRules, BareCodesNameTheRightForm)
{
    // The vocabulary grows over several calls, one per file, as it does for the repository. Each
    // call may add a name to a number that is known already.
    CodeVocabulary vocabulary;
    AddToVocabulary("resources/StringIds.h", "constexpr UINT IDS_NO_MODEL = 1;\nconstexpr UINT IDS_ERROR = 10001;\n",
                    vocabulary);
    AddToVocabulary("formats/RunFiles.h",
                    "namespace runfiles\n{\ninline constexpr const char* kSolution = \"SOLUTION.FIL\";\n"
                    "inline constexpr const char* kTableMap = \"tables.map\";\n} // namespace runfiles\n",
                    vocabulary);
    // Names defined by tests do not count; one id may have two names.
    AddToVocabulary("model/Open.h", "enum { IDS_OPEN_ERROR = 10001 };\n", vocabulary);
    AddToVocabulary("tests/util/X.cpp", "enum { IDS_TEST_ONLY = 777 };\n", vocabulary);
    // Four names were offered but two numbers remain: 1 has IDS_NO_MODEL, 10001 has both IDS_ERROR
    // and IDS_OPEN_ERROR, and 777 comes from a test file and is left out.
    EXPECT_EQ(vocabulary.messageIds.size(), 2u);
    // The file is spelled "tables.map" in the source and kept under its upper-case form, so that a
    // literal in either case can be looked up. The value is the qualified name a finding can
    // offer.
    EXPECT_EQ(vocabulary.runFiles.at("TABLES.MAP"), "runfiles::kTableMap");

    struct Case
    {
        const char* text;
        const char* kind; // nullptr: nothing found
    };
    // The cases stand in pairs of found and allowed forms. A number is found on either side of a
    // comparison and in SetValue. A run file is matched as a whole name in any case, so
    // "\\solution.fil" is found and "SOLUTION.FIL.bak" is not. A stream that writes is found when
    // it is opened directly, by constructor or by open with a write mode; a bare declaration
    // handed to OpenStreamNoFollow passes, and so does reading.
    const Case cases[] = {
        {"if (model.m_settings.m_ModelType.GetValue() == 3)\n", "model-type"},
        {"if (modelType != 0 && x)\n", "model-type"},
        {"if (1 == nModelType)\n", "model-type"},
        {"bool g = model.m_nModelTypeID >= 2;\n", "model-type"},
        {"s.m_ModelType.SetValue(2);\n", "model-type"},
        {"p.modelType = 0;\n", "model-type"},
        {"if (model.IsPeriodic() || modelType == MODELTYPE_GLOBAL)\n", nullptr},
        {"const char* s = \"modelType == 3\"; // modelType == 3\n", nullptr},
        {"ShowWarningId(10001);\n", "message-id"},
        {"ReportOdbcError(TRUE, 10001, CString(\"x\"));\n", "message-id"},
        {"s.LoadString(1);\n", "message-id"},
        {"ShowWarningId(12345);\n", nullptr}, // no name for it
        {"ShowWarningId(IDS_ERROR);\n", nullptr},
        {"Report(10001);\n", nullptr}, // not a string-table function
        {"CString f = dir + \"\\\\solution.fil\";\n", "run-file"},
        {"Open(\"TABLES.MAP\");\n", "run-file"},
        {"Open(\"SOLUTION.FIL.bak\");\n", nullptr},
        {"Open(runfiles::kSolution); // reads SOLUTION.FIL\n", nullptr},
        {"if (m_status == 5)\n", "solve-status"},
        {"m_lpStatus = 7;\n", "solve-status"},
        {"if (m_status == PLEX_OPTIMAL)\n", nullptr},
        {"CopyPadBlanks(field, 8, text);\n", "fixed-width"},
        {"formats::PutBlankPadded(field, 8, text);\n", nullptr},
        {"std::ofstream log(folder + \"/x.log\", std::ios::trunc);\n", "plain-writer"},
        {"std::ofstream(path) << text;\n", "plain-writer"},
        {"std::ofstream out{path};\n", "plain-writer"},
        {"m_log.open(path, std::ios::binary | std::ios::app);\n", "plain-writer"},
        {"FILE* f = std::fopen(name.c_str(), \"ab\");\n", "plain-writer"},
        {"std::ofstream out;\nOpenStreamNoFollow(out, path, false);\n", nullptr},
        {"std::ifstream in(path, std::ios::binary);\nin.open(path);\n", nullptr},
        {"FILE* f = std::fopen(name.c_str(), \"rb\");\n", nullptr},
        {"std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);\n",
         "plain-writer"},
        {"fs::copy_file(a, b);\n", "plain-writer"},
        {"std::filesystem::rename(partial, finalPath, ec);\n", "plain-writer"},
        {"if (::rename(a.c_str(), b.c_str()) != 0)\n", "plain-writer"},
        {"std::rename(a, b);\n", "plain-writer"},
        {"CopyFileAtomically(from, to, error);\nMoveFileReplacing(from, to, error);\n", nullptr},
        {"tree.rename(a, b);\nRenamePath(a, b);\n", nullptr},
        // The escape: on the line or the line above, for its own kind only.
        {"if (modelType == 3) // layout-allow: model-type the stored byte\n", nullptr},
        {"// layout-allow: model-type the stored byte\nif (modelType == 3)\n", nullptr},
        {"if (modelType == 3) // layout-allow: message-id\n", "model-type"},
    };
    for (const Case& c : cases)
    {
        // Adds the case's text to a failure, since the line number alone is the same for all cases
        // in the loop.
        SCOPED_TRACE(c.text);
        // The path is that of an ordinary program file. It matters, because tests/, the list of
        // run files and platform/os are treated differently further down.
        const auto findings = CheckBareCodes("engine/Run.cpp", c.text, vocabulary);
        if (c.kind == nullptr)
            EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings[0].message);
        else
        {
            // Exactly one finding is wanted, so a line that matched two patterns would fail as
            // well. The ASSERT also protects findings[0] on the next line; when it fails, the
            // remaining cases are not run.
            ASSERT_EQ(findings.size(), 1u);
            // The kind is recognised by the escape that the message tells the reader to write,
            // such as "layout-allow: run-file". A finding whose message did not offer its escape
            // would fail here even if the code was detected.
            EXPECT_NE(findings[0].message.find(std::string("layout-allow: ") + c.kind), std::string::npos)
                << findings[0].message;
        }
    }

    // A finding names the line and the right form; the contract may spell its files.
    const auto findings = CheckBareCodes("engine/Run.cpp", "int a;\n\nif (type.m_ModelType == 1)\n", vocabulary);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, 3);
    EXPECT_NE(findings[0].message.find("MODELTYPE_"), std::string::npos);
    // When a number has two names, the finding offers both, in the order of the std::set, which is
    // alphabetical, and not in the order the files were read. The text has no line break at its
    // end, so the last line must be read without one.
    EXPECT_NE(CheckBareCodes("engine/Run.cpp", "ShowWarningId(10001);", vocabulary)
                  .at(0)
                  .message.find("IDS_ERROR or IDS_OPEN_ERROR"),
              std::string::npos);
    // The list of run files spells them, and so do tests.
    for (const char* file : {"formats/RunFiles.h", "tests/engine/RunTest.cpp"})
        EXPECT_TRUE(CheckBareCodes(file, "const char* k = \"SOLUTION.FIL\";\n", vocabulary).empty()) << file;
    // scripts/run is not a code file, so the same comparison that is found in C++ is passed over
    // here.
    EXPECT_TRUE(CheckBareCodes("scripts/run", "if modelType == 3\n", vocabulary).empty());
    // Tests write their fixtures as they like; platform/os builds the safe copy and move on the plain calls.
    EXPECT_TRUE(CheckBareCodes("tests/engine/RunTest.cpp", "std::ofstream(path) << text;\n", vocabulary).empty());
    EXPECT_TRUE(CheckBareCodes("tests/engine/RunTest.cpp", "fs::copy_file(a, b);\n", vocabulary).empty());
    EXPECT_TRUE(CheckBareCodes("platform/os/AtomicFile.cpp", "::rename(a, b);\n", vocabulary).empty());
}

// Every function that takes a string-table id is read for bare ids: a name
// left out of the check would let its calls spell numbers again.
TEST(LayoutRules, EveryStringTableFunctionIsChecked)
{
    CodeVocabulary vocabulary;
    AddToVocabulary("resources/StringIds.h", "constexpr UINT IDS_ERROR = 10001;\n", vocabulary);
    // This list is written by hand and is not taken from the check. A function that is added to
    // the check is tried here only once its name stands in this list too.
    const char* const functions[] = {
        "LoadResourceString",  "LoadString",
        "LoadFrameworkString", "FindStringResource",
        "FormatCaseString",    "ReportErrorId",
        "ReportWarningId",     "ReportErrorWithName",
        "ReportOdbcError",     "ReportDatabaseException",
        "ReportComError",      "FailWithMessage",
        "ResourceOr",          "ShowWarningWithDetail",
        "ShowWarningId",       "ShowWarningFormat1",
        "ShowNoticeId",        "ShowInformationId",
        "LogNoteId",           "RunError",
        "AfxFormatString1",    "AfxFormatString2",
        "AfxMessageBox",       "FormatResourceString",
    };
    for (const char* function : functions)
    {
        // The formatter takes its id first only.
        const std::string among =
            std::string(function) == "FormatResourceString" ? "(10001, text, name);\n" : "(text, 10001, name);\n";
        // For LoadString the three calls are "LoadString(10001);", "x = LoadString(text, 10001,
        // name);" and "obj.LoadString( 10001 )". The last one tries a member call, blanks inside
        // the parentheses and a text without a final line break.
        for (const std::string& call : {std::string(function) + "(10001);\n", std::string("x = ") + function + among,
                                        std::string("obj.") + function + "( 10001 )"})
        {
            SCOPED_TRACE(call);
            const auto findings = CheckBareCodes("engine/Run.cpp", call, vocabulary);
            ASSERT_EQ(findings.size(), 1u);
            // The message must name the function that was called, so a finding that came from
            // another name in the list would not pass.
            EXPECT_NE(findings[0].message.find(std::string("in ") + function + "()"), std::string::npos)
                << findings[0].message;
        }
    }
    // The formatter's arguments after its id are numbers to format.
    EXPECT_TRUE(CheckBareCodes("engine/Run.cpp", "FormatResourceString(IDS_ERROR, 10001);\n", vocabulary).empty());
    // A longer name that ends like one of them is another function.
    EXPECT_TRUE(CheckBareCodes("engine/Run.cpp", "MyLoadString(10001);\n", vocabulary).empty());
}

TEST(LayoutRules, TheReadmeNamesEveryFolder)
{
    CFolderTable table;
    ASSERT_TRUE(table
                    .Parse("platform/afx:\nutil: platform/afx\nui/tree: util\nui/tree/gui: ui/tree\n"
                           "results/*: util\nmanagement: util\n",
                           "t")
                    .empty());
    const std::string named = "# R\n## Layout\n- `platform/`: `afx`\n- `util/`, `results/` (x), `ui/tree` and "
                              "`management`.\n## Next\n";
    // gtest evaluates the streamed part only when the expectation fails. At that point the list
    // has at least one entry, so front() has something to return.
    EXPECT_TRUE(CheckReadmeLayout(table, named).empty()) << Messages(CheckReadmeLayout(table, named)).front();
    // A folder named only outside the section, or only in part, is missing.
    const std::string missing = "# R\n## Layout\n- `platform/`, `util/`, `results/`, `ui/`.\n## Next\n"
                                "`ui/tree` `management`\n";
    const std::vector<std::string> messages = Messages(CheckReadmeLayout(table, missing));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("`management`"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("`ui/tree`"), std::string::npos) << messages[1];
    // A README without a Layout section gives one finding for the section, not one for each folder
    // of the table.
    EXPECT_EQ(CheckReadmeLayout(table, "# R\n").size(), 1u);
}

TEST(LayoutRules, EachTopFolderIsOneBandOfTheTable)
{
    struct Case
    {
        const char* table;
        std::vector<std::string> apart;
    };
    // In the last case ui/a and ui/b open the band of ui, and x ends it. ui/c and ui/d then stand
    // apart, each with its own finding, and x/y stands apart from x because ui/c and ui/d lie
    // between them. The findings follow the order of the table.
    const Case cases[] = {
        {"platform/afx:\nplatform/os: platform/afx\nutil: platform/os\nutil/text: util\n", {}},
        // util/text comes back after another folder's band
        {"platform/afx:\nutil: platform/afx\nlib/slp: util\nutil/text: util\n", {"util/text"}},
        // two lines of one folder apart, and a lone folder between them
        {"ui/a:\nui/b: ui/a\nx: ui/b\nui/c: x\nui/d: ui/c\nx/y: ui/d\n", {"ui/c", "ui/d", "x/y"}},
    };
    for (const Case& c : cases)
    {
        CFolderTable table;
        ASSERT_TRUE(table.Parse(c.table, "t").empty()) << c.table;
        std::vector<std::string> apart;
        // Takes the folder from the message as the text before its first blank. The test thus
        // relies on each message of CheckFolderBands beginning with the folder's path.
        for (const LayoutViolation& f : CheckFolderBands(table, "t"))
            apart.push_back(f.message.substr(0, f.message.find(' ')));
        EXPECT_EQ(apart, c.apart) << c.table;
    }
}

TEST(LayoutRules, TheReadmeNamesEveryTopFolder)
{
    // Only folders that hold files count: a build tree in the checkout is none.
    EXPECT_EQ(TopLevelFoldersOf({"lib/slp/A.h", "gui/views/B.cpp", "README.md", "docs/x.md", ".ci/run"}),
              (std::set<std::string>{"docs", "gui", "lib"}));
    // Of these four only run is not named. docs and lib are named directly, and gui through
    // `gui/framework`.
    const std::set<std::string> top = {"docs", "gui", "lib", "run"};
    // The word run occurs three times and none counts: `run/` stands before the section, "the run"
    // has no backquotes, and `run` follows the next heading.
    const std::string readme = "# R\n`run/` outside\n## Layout\n- `lib/`: `engine`; `gui/framework` and `docs` "
                               "(help); the run\n## Next\n`run`\n";
    const std::vector<std::string> messages = Messages(CheckReadmeNamesTopFolders(top, readme));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("`run/`"), std::string::npos) << messages[0];
    // As with the folders of the table, a README without the section gives a single finding,
    // although four folders are asked for.
    EXPECT_EQ(CheckReadmeNamesTopFolders(top, "# R\n").size(), 1u);
}

TEST(LayoutRules, TopFoldersIncludeWithoutCycle)
{
    const std::set<std::string> top = {"a", "b", "c", "tests"};
    TopLevelIncludes includes;
    // Makes the arrows a -> b and a -> c. The include of a/A.h stays within the folder a and joins
    // nothing. Angle brackets count like quotes.
    AddTopLevelIncludes(top, "a/A.cpp", "#include \"a/A.h\"\n#include \"b/B.h\"\n#include <c/C.h>\n", includes);
    // Adds b -> c. The folder x is not in the set of top folders, so x/X.h is no include of the
    // project's own code.
    AddTopLevelIncludes(top, "b/B.cpp", "#include \"c/C.h\"\n#include \"tests/T.h\"\n#include \"x/X.h\"\n", includes);
    // tests/ and bench/ may include anything, so they make no arrow
    AddTopLevelIncludes(top, "tests/c/T.cpp", "#include \"a/A.h\"\n", includes);
    // So far a reaches b and c, and b reaches c, but nothing leads back to a. Had the test file
    // counted as part of c, its include of a/A.h would have closed the circle already.
    EXPECT_TRUE(CheckTopLevelCycles(includes).empty());

    AddTopLevelIncludes(top, "c/sub/C.cpp", "int x;\n#include \"a/A.h\"\n", includes);
    const std::vector<LayoutViolation> findings = CheckTopLevelCycles(includes);
    // There are two circles now, a -> b -> c -> a and a -> c -> a, but the three folders reach one
    // another and form one group, so there is one finding.
    ASSERT_EQ(findings.size(), 1u);
    const std::string& m = findings[0].message;
    EXPECT_NE(m.find("folders a b c include"), std::string::npos) << m;
    EXPECT_NE(m.find("c -> a (c/sub/C.cpp:2 includes a/A.h)"), std::string::npos) << m;
    EXPECT_NE(m.find("a -> b (a/A.cpp:2 includes b/B.h)"), std::string::npos) << m;
}

TEST(LayoutRules, BareDeletesAndAppObjectUsesInCode)
{
    struct Case
    {
        const char* text;
        std::vector<int> deletes;
        std::vector<int> uses;
    };
    const Case cases[] = {
        {"delete p;\nx = 1;\n  delete[] chars;\n", {1, 3}, {}},
        {"if (owned) delete p; else delete q;\n", {1, 1}, {}},
        {"auto gone = [](C* p) { delete p; };\n", {1}, {}},
        // Deleted functions, the deallocation function, and words that are no code.
        {"C(const C&) = delete;\nC& operator=(C&&) =delete;\n", {}, {}},
        {"void operator delete(void* p);\n::operator delete(p);\n", {}, {}},
        {"Run(\"delete block\"); // delete it\nint m_delete = 0; /* delete p; */\n", {}, {}},
        {"CQUOR32App& app = theApp;\nif (theApp.m_bIdle && ::theApp.m_x)\n", {}, {1, 2, 2}},
        {"theAppState(); // theApp\nconst char* s = \"theApp\";\n", {}, {}},
    };
    for (const Case& c : cases)
    {
        // Both searches run over each text, so the cases for deletes also show that no use of
        // theApp is made up there, and the other way round.
        EXPECT_EQ(BareDeleteLines(c.text), c.deletes) << c.text;
        EXPECT_EQ(AppObjectLines(c.text), c.uses) << c.text;
    }
}

TEST(LayoutRules, CountedUsesFollowTheirList)
{
    CountedFileList list;
    // The comment line, the empty line and the blanks before a file name are accepted without a
    // finding. The reason is the rest of the line and may hold several words.
    ASSERT_TRUE(ParseCountedFileList("# <file> <count> <why>\n\nutil/Owning.h 2 the arrays delete what they own\n"
                                     "  platform/Ref.cpp 1 ends itself at the last Release\n"
                                     "model/Gone.cpp 1 moved away since\nui/Fewer.cpp 3 three stay\n",
                                     "kept.txt", list)
                    .empty());
    EXPECT_EQ(list.counts.at("platform/Ref.cpp"), 1);
    // The three parts are built into the messages below: the list as the place to write an
    // exception, what was found, and the right form to use in its place.
    const CountedRule rule{"kept.txt", "bare delete", "hold it in a std::unique_ptr"};
    // One file for each outcome. util/Owning.h has two uses where two are listed and gives
    // nothing, and ui/Clean.cpp has none and needs no line. model/Gone.cpp is in the list but not
    // in this map, which counts as no use left.
    const std::map<std::string, std::vector<int>> uses = {
        {"util/Owning.h", {10, 20}},  // as listed
        {"platform/Ref.cpp", {3, 9}}, // one more than listed
        {"ui/View.cpp", {7}},         // not listed
        {"ui/Clean.cpp", {}},         // nothing to list
        {"ui/Fewer.cpp", {4}},        // fewer than listed
    };
    std::vector<std::string> found;
    for (const LayoutViolation& f : CheckCountedUses(uses, list, rule))
        found.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.message);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "platform/Ref.cpp:0: bare delete on lines 3, 9: 2 where kept.txt allows 1; hold it in a "
                         "std::unique_ptr",
                         "ui/View.cpp:7: bare delete: hold it in a std::unique_ptr (where one must stay, list the file "
                         "with the count and the reason in kept.txt)",
                         "kept.txt:0: model/Gone.cpp has 0 where the list says 1: drop its line",
                         "kept.txt:0: ui/Fewer.cpp has 1 where the list says 3: write \"ui/Fewer.cpp 1 <why>\"",
                     }));

    // Lines that break the list's form.
    CountedFileList broken;
    EXPECT_EQ(Messages(ParseCountedFileList(
                  "util/A.h the reason alone\nutil/B.h 0 none left\nutil/C.h 1 one\nutil/C.h 1 again\nutil/D.h 3\n",
                  "kept.txt", broken)),
              (std::vector<std::string>{
                  "1: a line is written \"<file> <count> <why>\"",
                  "2: util/B.h is listed with no use: drop its line",
                  "4: util/C.h is listed twice",
                  "5: a line is written \"<file> <count> <why>\"",
              }));
}

TEST(LayoutRules, MessageIdsAreDefinedInTheirTableOnly)
{
    struct Case
    {
        const char* text;
        bool found;
    };
    // A definition is a name with a single '=' and a number. "IDS_B == 2" compares, and "id =
    // IDS_OPEN_FAILED" has the name on the right side, so neither defines anything. The kIdsX
    // spelling and #define are further ways to name an id and are found too.
    const Case cases[] = {
        {"constexpr UINT IDS_OPEN_FAILED = 12;\n", true},
        {"enum { IDS_A = 1, IDS_B = 2 };\n", true},
        {"inline constexpr UINT kIdsMergingValues = 455; // \"Merging ...\"\n", true},
        {"#define IDS_OLD_TEXT 77\n", true},
        {"ShowWarningId(IDS_OPEN_FAILED);\nif (id == IDS_OPEN_FAILED || IDS_B == 2)\n", false},
        {"UINT id = IDS_OPEN_FAILED;\n", false},
        {"// IDS_OLD = 5 was here\nconst char* s = \"IDS_X = 1\";\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!CheckMessageIdDefinitions("host/Strings.h", c.text).empty(), c.found) << c.text;
    EXPECT_EQ(CheckMessageIdDefinitions("host/Strings.h", "int a;\nconstexpr UINT IDS_X = 3;\n").at(0).line, 2);
    // The table itself, tests and benchmarks define names.
    for (const char* file : {"resources/StringIds.h", "tests/util/TextTest.cpp", "bench/ui/TreeBench.cpp"})
        EXPECT_TRUE(CheckMessageIdDefinitions(file, "constexpr UINT IDS_X = 3;\n").empty()) << file;
}

TEST(LayoutRules, StringTableRowsAreKeyedByTheirNames)
{
    CodeVocabulary vocabulary;
    AddToVocabulary("resources/StringIds.h", "constexpr UINT IDS_NO_MODEL = 1;\nconstexpr UINT IDS_ERROR = 10001;\n",
                    vocabulary);
    const std::string text = "const StringTableEntry kStrings[] = {\n"
                             "    {1, \"(No Model)\"},\n"                // line 2: named
                             "    {IDS_ERROR, \"Error\"}, {7, \"x\"},\n" // no name for 7
                             "    {10001,\n"                             // line 4: named, the text below
                             "     \"{1, in a text\"},\n"
                             "};\n"
                             "const Pair kOther[] = {{1, 2}};\n" // not a string table
                             "static const StringTableEntry kOne[] = {{ 10001 , \"Error\"}};\n"
                             "int x = f({1, 2});\n";
    std::vector<std::string> found;
    for (const LayoutViolation& f : CheckStringTableRowKeys("host/Strings.cpp", text, vocabulary))
        found.push_back(std::to_string(f.line) + ": " + f.message);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "2: string-table row keyed by the bare number 1: key it by its name IDS_NO_MODEL",
                         "4: string-table row keyed by the bare number 10001: key it by its name IDS_ERROR",
                         "8: string-table row keyed by the bare number 10001: key it by its name IDS_ERROR",
                     }));
    // Tests and benchmarks key their own rows as they like.
    for (const char* file : {"tests/util/TextTest.cpp", "bench/ui/TreeBench.cpp"})
        EXPECT_TRUE(CheckStringTableRowKeys(file, text, vocabulary).empty()) << file;
}

TEST(LayoutRules, GlobalClassDefinitionsOnly)
{
    // Only CB, CE and CF are global definitions. CB has a comma inside its base clause and CF has
    // "final" after its name, and neither may hide the definition or change the name. Kind is an
    // enumeration although the word class stands before it, and Local lives inside a function
    // body.
    const std::string text = "class CA;\n"                                                    // a declaration
                             "struct CB : public Base<int, 2>\n{\n    struct Inner {};\n};\n" // line 2
                             "namespace n { class CC {}; }\n"
                             "namespace { struct CD {}; }\n"
                             "extern \"C\" { struct CE { int x; }; }\n" // line 8
                             "template <class T> class CF final {};\n"  // line 9
                             "template <> struct CF<int> {};\n"
                             "struct CB::Impl {};\n"
                             "enum class Kind { A };\n"
                             "void f() { struct Local {}; }\n"
                             "// class CG {};\n"
                             "namespace a::b { struct CH {}; }\n";
    std::vector<std::string> found;
    for (const GlobalClassDefinition& d : GlobalClassDefinitions(text))
        found.push_back(d.name + ":" + std::to_string(d.line));
    EXPECT_EQ(found, (std::vector<std::string>{"CB:2", "CE:8", "CF:9"}));
}

TEST(LayoutRules, SourceSplitKeepsStringsApart)
{
    // The source has four lines, as the raw string holds a line break of its own. It tries an
    // escaped quote, strings inside both forms of comment, a raw string over two lines and a
    // character literal.
    const SourceParts parts =
        SplitSource("a = \"x\\\"y\"; // \"not\"\nb = R\"(one\ntwo)\" + 'c';\n/* \"no\" */ f(\"z\");\n");
    ASSERT_EQ(parts.code.size(), 4u);
    // The content is kept as the source spells it, so the backslash before the inner quote stays.
    EXPECT_EQ(parts.strings[0], (std::vector<std::string>{"x\\\"y"}));
    // A raw string that runs over two lines is kept whole and listed on the line where it starts.
    // The line where it ends therefore has no string.
    EXPECT_EQ(parts.strings[1], (std::vector<std::string>{"one\ntwo"}));
    EXPECT_EQ(parts.code[1].find("one"), std::string::npos);
    EXPECT_TRUE(parts.strings[2].empty());
    EXPECT_EQ(parts.strings[3], (std::vector<std::string>{"z"}));
    EXPECT_EQ(parts.code[0].find("not"), std::string::npos);
    // The quotes stay in the code although the content is blanked, so a check on the code can
    // still see that an argument is a string.
    EXPECT_NE(parts.code[3].find("f(\""), std::string::npos);
}

// ---- The repository.

TEST(Layout, FolderTableIsConsistent)
{
    const CFolderTable& table = RepositoryTable();
    // An unreadable table would be an empty text without lines, and this is where that shows. What
    // is wrong with single lines is reported by RepositoryTable itself on its first call.
    EXPECT_FALSE(table.Lines().empty());
}

TEST(Layout, IncludesFollowTheFolderTable)
{
    const CFolderTable& table = RepositoryTable();
    // Read from the root folder itself, whereas the tests of the README and of the cycles derive
    // the top folders from the list of files.
    const std::set<std::string> top = TopLevelFolders(kRoot);
    int files = 0;
    for (const std::string& file : RepositoryFiles(kRoot))
        if (IsCodeFile(file))
        {
            ++files;
            Report(CheckIncludes(table, top, file, ReadText(kRoot + "/" + file)));
        }
    // A walk that found no files would report nothing and pass. The floor makes such a run fail;
    // it is a rough lower bound and no exact count.
    EXPECT_GT(files, 100);
}

TEST(Layout, QtOnlyInGuiFoldersAndTests)
{
    // All code files are handed over, since CheckQtIncludes decides by the path which folders may
    // use Qt.
    for (const std::string& file : RepositoryFiles(kRoot))
        if (IsCodeFile(file))
            Report(CheckQtIncludes(file, ReadText(kRoot + "/" + file)));
}

TEST(Layout, CodesAreWrittenByTheirNames)
{
    CodeVocabulary vocabulary;
    // The list is walked twice. The vocabulary must be complete before the first file is checked,
    // because a file may use a number whose name is defined in a file that comes later in the
    // order.
    const std::vector<std::string> files = RepositoryFiles(kRoot);
    for (const std::string& file : files)
        if (IsCodeFile(file))
            AddToVocabulary(file, ReadText(kRoot + "/" + file), vocabulary);
    // With a vocabulary that is too small, message ids and run files would pass for lack of a name
    // to offer, so both parts are checked before they are used.
    EXPECT_GT(vocabulary.messageIds.size(), 100u);
    EXPECT_GT(vocabulary.runFiles.size(), 10u);
    for (const std::string& file : files)
        if (IsCodeFile(file) && file.rfind("tests/layout/", 0) != 0)
            Report(CheckBareCodes(file, ReadText(kRoot + "/" + file), vocabulary));
}

TEST(Layout, TheReadmeNamesEveryFolder)
{
    // A README that cannot be read is an empty text without a Layout section, and that is a
    // finding of its own.
    Report(CheckReadmeLayout(RepositoryTable(), ReadText(kRoot + "/README.md")));
}

TEST(Layout, EachTopFolderIsOneBandOfTheTable)
{
    Report(CheckFolderBands(RepositoryTable(), kTableName));
}

TEST(Layout, TheReadmeNamesEveryTopFolder)
{
    // Built from the list of files, which leaves build trees out, so a build folder inside the
    // checkout does not have to be named in the README.
    const std::set<std::string> top = TopLevelFoldersOf(RepositoryFiles(kRoot));
    EXPECT_GT(top.size(), 10u);
    Report(CheckReadmeNamesTopFolders(top, ReadText(kRoot + "/README.md")));
}

TEST(Layout, TopFoldersIncludeWithoutCycle)
{
    const std::vector<std::string> files = RepositoryFiles(kRoot);
    const std::set<std::string> top = TopLevelFoldersOf(files);
    // Gathers the arrows of all files before anything is judged: a circle usually runs through
    // several files, and none of them shows it alone.
    TopLevelIncludes includes;
    for (const std::string& file : files)
        if (IsCodeFile(file))
            AddTopLevelIncludes(top, file, ReadText(kRoot + "/" + file), includes);
    // Counts the folders that include another top folder, not the single arrows.
    EXPECT_GT(includes.arrows.size(), 10u);
    Report(CheckTopLevelCycles(includes));
}

TEST(Layout, NoReferencesToOutsideDocuments)
{
    for (const std::string& file : RepositoryFiles(kRoot))
        if (IsCheckedTextFile(file) && file.rfind("tests/layout/", 0) != 0)
            Report(CheckOutsideReferences(file, ReadText(kRoot + "/" + file)));
}

// Two global classes of one name in the program's sources are two layouts
// under one name: the linker keeps one of their inline members for both.
TEST(Layout, EachGlobalClassIsDefinedOnce)
{
    // Each class name with the places that define it, as "file:line". Since only global classes
    // are gathered, equal names mean the same class name in the program, and two definitions
    // within one file count as well.
    std::map<std::string, std::vector<std::string>> places;
    for (const std::string& file : RepositoryFiles(kRoot))
        if (IsCodeFile(file) && !IsTestOrBench(file) && file.rfind("examples/", 0) != 0)
            for (const GlobalClassDefinition& d : GlobalClassDefinitions(ReadText(kRoot + "/" + file)))
                places[d.name].push_back(file + ":" + std::to_string(d.line));
    for (const auto& [name, where] : places)
        if (where.size() > 1)
        {
            // One failure per name lists all its places, so the definitions that clash can be seen
            // side by side. The places follow the sorted order of the files.
            std::string list;
            for (const std::string& w : where)
                list += " " + w;
            ADD_FAILURE() << name << " is defined in the global namespace more than once:" << list;
        }
    EXPECT_GT(places.size(), 100u);
}

namespace
{
// The uses a counted rule finds in each program file (tests and benchmarks
// left out) under one of the folders, with the list of the files that keep
// some.
void CheckAgainstList(const CountedRule& rule, const std::vector<std::string>& folders,
                      std::vector<int> (*find)(const std::string&))
{
    // The findings of the list are reported first, but the check goes on with the lines that were
    // accepted, so one run shows both the faults of the list and the uses in the code.
    CountedFileList list;
    Report(ParseCountedFileList(ReadText(kRoot + "/" + rule.list), rule.list, list));
    std::map<std::string, std::vector<int>> uses;
    int files = 0;
    for (const std::string& file : RepositoryFiles(kRoot))
    {
        if (!IsCodeFile(file) || IsTestOrBench(file))
            continue;
        // A file belongs to a folder when its path starts with the given text, so a folder is best
        // written with its final slash. The empty text takes in the whole program.
        const bool inFolders = std::any_of(folders.begin(), folders.end(),
                                           [&](const std::string& f) { return f.empty() || file.rfind(f, 0) == 0; });
        if (!inFolders)
            continue;
        ++files;
        std::vector<int> found = find(ReadText(kRoot + "/" + file));
        // Files without a use are not entered. If such a file is in the list, CheckCountedUses
        // takes its count as 0 and asks for its line to be dropped.
        if (!found.empty())
            uses.emplace(file, std::move(found));
    }
    // Counts the files that were searched, not those with findings, so a wrong folder name or an
    // empty walk fails even when no use is found.
    EXPECT_GT(files, 50);
    Report(CheckCountedUses(uses, list, rule));
}
} // namespace

// An object is held by a smart pointer or an owning container until its
// owner takes it; what must end by hand is listed with its reason.
TEST(Layout, BareDeletesOnlyWhereListed)
{
    // The hint follows "bare delete: " in a finding, so it is worded as an instruction. The single
    // empty folder name applies the rule to all program files.
    CheckAgainstList({"tests/layout/kept-deletes.txt", "bare delete",
                      "hold the object in a std::unique_ptr or an owning container (util/OwningContainers.h) until "
                      "its owner takes it; a child frame goes to the document area by "
                      "AddChildFrame(std::unique_ptr<Frame>)"},
                     {""}, &BareDeleteLines);
}

// Every folder reaches the application through the application session and
// the app-core services; the uses of theApp that stay (where the program builds
// its adapters, and the application object's own members) are listed.
TEST(Layout, AppObjectOnlyWhereListed)
{
    // The same steps as for the deletes, with another list and another search. Both lists work
    // both ways: when a listed use goes away, its count must be lowered in the same change or this
    // test fails.
    CheckAgainstList({"tests/layout/theapp-uses.txt", "use of theApp",
                      "reach the application through the application session (appcore/AppSession.h) or the "
                      "app-core service interfaces"},
                     {""}, &AppObjectLines);
}

// Each message id is named in resources/StringIds.h alone, and the string
// tables key their rows by those names.
TEST(Layout, MessageIdsAreNamedInStringIds)
{
    CodeVocabulary vocabulary;
    // Only the one table is read here, unlike in CodesAreWrittenByTheirNames, so a row is asked to
    // use a name that stands in kMessageIdTable and not one defined elsewhere.
    AddToVocabulary(kMessageIdTable, ReadText(kRoot + "/" + kMessageIdTable), vocabulary);
    EXPECT_GT(vocabulary.messageIds.size(), 100u);
    for (const std::string& file : RepositoryFiles(kRoot))
        if (IsCodeFile(file))
        {
            // The text is read once for both checks. Each of them passes over tests and benchmarks
            // by the path, so no file is filtered here beyond being code.
            const std::string text = ReadText(kRoot + "/" + file);
            Report(CheckMessageIdDefinitions(file, text));
            Report(CheckStringTableRowKeys(file, text, vocabulary));
        }
}
