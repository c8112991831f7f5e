// The further updates of a restored problem on both solver classes.
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "solvers/LPCol.h"
#include "solvers/SimulatorUpdates.h"
#include "solvers/PlexSolver.h"
#include "solvers/SolverSupport.h"
#include "solvers/XpressSolver.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

using namespace solvertest;

namespace
{

// The tests address columns by position: COL1X is 0, RVBLSUL (the R column) is 1 and OTHER is 2.
// CAPA has no coefficient in RVBLSUL, which the missing-coefficient checks depend on.
const char* const kMatrix = "NAME          TARGETS\nROWS\n N  COST\n L  CAPA\n L  BLEND\nCOLUMNS\n"
                            "    COL1X     COST         1.0   CAPA         2.0\n"
                            "    COL1X     BLEND        1.0\n"
                            "    RVBLSUL   COST         0.0   BLEND        3.0\n"
                            "    OTHER     COST         1.0   CAPA         1.0\n"
                            "RHS\n    RHS       CAPA         4.0   BLEND        9.0\n"
                            "BOUNDS\n UP BND       COL1X        5.0\n UP BND       RVBLSUL      5.0\nENDATA\n";

// Loads the matrix into a solver of the path (first: 0, second: 1) with its log in RUN.LST.
template <class Solver>
void Load(Solver& s, const ModelFolder& folder)
{
    // StepSetup comes first, since BuildPath needs the step's folder. An ASSERT that fails in here
    // leaves only Load, and the calling test goes on.
    s.StepSetup(folder.Dir(), "RUN.LST", "");
    // The two classes name their read method differently. if constexpr drops the branch that
    // doesn't apply, which would not compile for the other class.
    if constexpr (std::is_same_v<Solver, CPlexSolver>)
        ASSERT_TRUE(s.ReadMpsFile(s.BuildPath("MPSPROB.MPS"), false)) << s.LastError().str();
    else
        ASSERT_TRUE(s.ReadProblem(s.BuildPath("MPSPROB.MPS"), false)) << s.LastError().str();
}

// The defaults matter: Apply({}) is how the tests put the model's settings back.
struct Settings
{
    int p4Option = 1;
    double p4 = 10;
    double relaxation = 1;
    int sxDll = 1;
};

// Writes to the application's model, so a model must be in place; the tests call PrepareRun first.
void Apply(const Settings& s)
{
    CModelSettingValues& v = theApp.m_model->m_settings;
    v.m_P4Option.SetValue(s.p4Option);
    v.m_P4.SetValue(s.p4);
    v.m_TargetBoundRelaxation.SetValue(s.relaxation);
    v.m_UseQuorSxDllOn.SetValue(s.sxDll);
}

TEST(MatrixTargets, RColumnBoundsFollowTheSettings)
{
    // Shows the input: TargetBoundRelaxation, P4Option, P4, UseQuorSxDllOn
    // On entry to the MIP the R columns are freed (P4Option 1), their bounds
    // multiplied by P4 (P4Option 2) or left (any other P4Option); a
    // TargetBoundRelaxation of 1 to 1000 scales them instead, 1 as P4Option.
    struct Case
    {
        Settings settings; // P4Option, P4, TargetBoundRelaxation, UseQuorSxDllOn
        bool scale;        // ScaleRColumnBounds, else RelaxRColumnBounds
        // RVBLSUL starts with bounds 0 and 5. A relaxation of 2 gives 5 * 2 = 10; 1001 is out of
        // range and leaves 5, even with P4Option 1; P4Option 2 gives 5 * 10 = 50.
        double lower, upper;
    } cases[] = {{{1, 10, 2, 1}, true, 0, 10},
                 {{1, 10, 1001, 1}, true, 0, 5},
                 {{1, 10, 1, 1}, true, -1e30, 1e30},
                 {{2, 10, 1, 1}, false, 0, 50},
                 {{3, 10, 1, 1}, false, 0, 5}};
    ModelFolder folder("rcolumns");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kMatrix, error)) << error;
    PrepareRun(SolverPath::First);
    for (const Case& c : cases)
    {
        Apply(c.settings);
        // A new solver and a new read for each case, or a bound scaled in one case would be scaled
        // again in the next.
        CPlexSolver s;
        Load(s, folder);
        c.scale ? s.ScaleRColumnBounds() : s.RelaxRColumnBounds();
        EXPECT_EQ(s.m_lb[1], c.lower);
        EXPECT_EQ(s.m_ub[1], c.upper);
        EXPECT_EQ(s.m_ub[0], 5); // not an R column
        s.shutDown();
    }
    // The settings outlive this test, so the last case's values must not stay in them.
    Apply({});
}

TEST(MatrixTargets, TargetFileOfAScheduledPeriodicModelOnBothPaths)
{
    // The first field says what to change: UPBND the column's upper bound, OBJFN its cost,
    // otherwise the row. RHS1 in the column field means the row's right-hand side.
    const std::string targets = "UPBND     COL1              10\n" // the first column beginning COL1
                                "OBJFN     OTHER            0.1\n" // single precision
                                "CAPA      RHS1             6.5\n"
                                "BLEND     RVBLSUL          -2\n" // sign change: logged, stored
                                "CAPA      RVBLSUL          7\n"  // no such coefficient
                                "MINOBJ    OTHER            1\n"  // no such row: silent
                                "\n";
    for (int path = 0; path < 2; ++path)
    {
        SCOPED_TRACE(path);
        ModelFolder folder("targets");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kMatrix, error)) << error;
        folder.Write("Target_Out.Txt", targets);
        // An earlier backup is already there, so the rename at the end has to replace it.
        folder.Write("Target_Out.Old", "older");
        PrepareRun(path == 0 ? SolverPath::First : SolverPath::Second);
        theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        SetPeriodicSchedulingFlag(TRUE);
        // The last value, 0, makes the solver read the target file; with 1 the file is left alone,
        // as the next test shows. 1001 keeps the relaxation from scaling bounds.
        Apply({1, 10, 1001, 0});
        std::vector<double> ub, obj;
        double rhs = 0, blend = 0;
        if (path == 0)
        {
            CPlexSolver s;
            Load(s, folder);
            EXPECT_EQ(s.ApplyTargets(), 1);
            ub = s.m_ub;
            obj = s.m_obj;
            // This class keeps the objective apart from the rows, so CAPA is row 0 and the only
            // matrix entry of RVBLSUL is its BLEND coefficient.
            rhs = s.m_rhs[0];
            blend = s.m_matval[s.m_matbeg[1]];
            // Naming another log moves the solver off RUN.LST, which is read further down.
            s.StepSetup(folder.Dir(), "nul", "");
        }
        else
        {
            CXpressSolver s;
            Load(s, folder);
            EXPECT_EQ(s.ApplyTargets(), 1);
            ub = s.m_ub;
            // With the objective as row 0, CAPA is row 1 and BLEND row 2.
            rhs = s.m_rhs[1];
            // The objective is row 0 of the matrix on this path.
            for (int k = s.m_matbeg[2]; k < s.m_matbeg[2] + s.m_matcnt[2]; ++k)
                if (s.m_matind[k] == 0)
                    obj = {0, 0, s.m_matval[k]};
            // The entry is looked up by row number, since the column may also hold an objective
            // entry and BLEND need not come first.
            for (int k = s.m_matbeg[1]; k < s.m_matbeg[1] + s.m_matcnt[1]; ++k)
                if (s.m_matind[k] == 2)
                    blend = s.m_matval[k];
            s.StepSetup(folder.Dir(), "nul", "");
        }
        // Flag and settings are put back before the first ASSERT below, which could otherwise
        // leave the test with both still changed.
        SetPeriodicSchedulingFlag(FALSE);
        Apply({});
        // On the second path the vector is filled only if an objective entry for OTHER was found,
        // so this check also catches a missing one.
        ASSERT_EQ(obj.size(), 3u);
        EXPECT_EQ(ub[0], 10);
        // The target is read in single precision, so 0.1 arrives as the float nearest to it.
        // Comparing with the double 0.1 would fail.
        EXPECT_EQ(obj[2], static_cast<double>(-0.1f) * -1); // run form negated the cost; the target sets it
        EXPECT_EQ(rhs, 6.5);
        // The sign change from 3 to -2 is only warned about; the new value is stored all the same.
        EXPECT_EQ(blend, -2);
        // The file is used once: it is renamed over the old backup, so a later step doesn't apply
        // it again.
        EXPECT_FALSE(folder.Exists("Target_Out.Txt"));
        EXPECT_EQ(folder.Read("Target_Out.Old"), targets);
        const std::string log = folder.Read("RUN.LST");
        EXPECT_NE(log.find("*** Warning. Coefficient sign change at row BLEND column RVBLSUL"), std::string::npos)
            << log;
        EXPECT_NE(log.find("*** Warning. Coefficient missing at row CAPA column RVBLSUL"), std::string::npos) << log;
        EXPECT_EQ(log.find("MINOBJ"), std::string::npos);
    }
}

TEST(MatrixTargets, TargetFileIsLeftAloneWithTheSimulatorSetting)
{
    ModelFolder folder("sxdll");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kMatrix, error)) << error;
    // Applied, this line would raise the bound of COL1X to 10, so the 3 expected below tells which
    // of the two files was used.
    folder.Write("Target_Out.Txt", "UPBND     COL1              10\n");
    // The FX line names the same column as the UP line. Had it counted, both bounds would be 1.
    folder.Write("SxUpdates.Txt", "BOUNDS\n UP BND       COL1X              3.0\n"
                                  " FX BND       COL1X              1.0\n"
                                  "ENDATA\n");
    PrepareRun(SolverPath::First);
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    SetPeriodicSchedulingFlag(TRUE);
    CPlexSolver s;
    Load(s, folder);
    EXPECT_EQ(s.ApplyTargets(), 1);
    SetPeriodicSchedulingFlag(FALSE);
    s.StepSetup(folder.Dir(), "nul", "");
    EXPECT_EQ(s.m_ub[0], 3);
    EXPECT_EQ(s.m_lb[0], 0); // FX lines change nothing
    EXPECT_TRUE(folder.Exists("Target_Out.Txt"));
    // The updates file is put aside as .Old once read, while the target file keeps its name.
    EXPECT_TRUE(folder.Exists("SxUpdates.Old"));
}

TEST(MatrixTargets, DorfCoefficientsChangeExistingCoefficientsOnly)
{
    ModelFolder folder("dorf");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kMatrix, error)) << error;
    // One line for each outcome: a coefficient that exists, a known column without one in that
    // row, and a column that isn't in the problem.
    folder.Write("DORFCOEFF.DAT", " BLEND     RVBLSUL   4.5\n"
                                  " CAPA      RVBLSUL   1.0\n"
                                  " CAPA      NOCOLUMN  1.0\n");
    PrepareRun(SolverPath::First);
    // The name indexes are shared by all solvers and not owned by one, so names from an earlier
    // problem must go before this one is looked up.
    ClearSolverIndexes();
    CPlexSolver s;
    Load(s, folder);
    EXPECT_EQ(s.ApplyDorfCoefficients(), 1);
    s.StepSetup(folder.Dir(), "nul", "");
    EXPECT_EQ(s.m_matval[s.m_matbeg[1]], 4.5);
    // The CAPA line adds no entry: RVBLSUL still has its single coefficient.
    EXPECT_EQ(s.m_matcnt[1], 1);
    const std::string log = folder.Read("RUN.LST");
    EXPECT_NE(log.find("*** Warning. Coefficient missing at row CAPA column RVBLSUL"), std::string::npos) << log;
    EXPECT_NE(log.find("*** Warning. Coefficient column NOCOLUMN missing at row CAPA"), std::string::npos) << log;
    EXPECT_FALSE(ColumnNameIndex().IsEmpty());
    // The run has filled the shared index with this matrix's names; the next test must not find
    // them.
    ClearSolverIndexes();
}

TEST(SimulatorUpdates, ServerAnswersChangeTheProblemAndAreKeptOnTheModel)
{
    testsupport::AppStateGuard state; // the recursion pass and the model go back afterwards
    const std::string answers = "UPBND     COL1X     2.5\n"
                                "BLEND     RVBLSUL   0.1\n"
                                "CAPA      RVBLSUL   3\n" // the row has no coefficient in the column: W3
                                "NOROW     OTHER     1\n" // W2
                                "BLEND     NOCOL     1\n" // W1
                                "RETURN    CODE      0\n" // recorded only
                                "PRICE     OTHER     5\n" // a P row: recorded only
                                "CAPA      RHS       7\n" // the row's right-hand side
                                "MESSAGE   hello from the simulator\n"
                                "\n";
    for (int path = 0; path < 2; ++path)
    {
        SCOPED_TRACE(path);
        ModelFolder folder("simulator");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kMatrix, error)) << error;
        // The answer file is named after the server: SIM.xls is answered by SIM_Out.txt.
        folder.Write("SIM_Out.txt", answers);
        PrepareRun(path == 0 ? SolverPath::First : SolverPath::Second);
        // Needed on each round, as the two solver classes number the rows differently and the
        // indexes are shared.
        ClearSolverIndexes();
        CQuorModelFile& model = *theApp.m_model;
        model.SetModelDirectory(folder.Dir());
        theApp.m_modelDirectory = folder.Dir();
        theApp.m_recursionPass = 0;
        // The server list owns the new object; DeleteAll at the end of the round frees it.
        model.m_servers.Add(new CServer("SIM.xls"));
        std::vector<double> ub;
        double blend = 0, capa = 0;
        int result = 0;
        // CAPA is row 0 on one path and row 1 on the other, so it is found by name, trimmed of
        // padding. The lambda is generic to serve both classes; -1 means the row wasn't found.
        const auto rhsOf = [](const auto& s, const char* row)
        {
            for (std::size_t i = 0; i < s.m_rowNames.size(); ++i)
                if (CString(s.m_rowNames[i]).Trim() == row)
                    return s.m_rhs[i];
            return -1.0;
        };
        if (path == 0)
        {
            CPlexSolver s;
            Load(s, folder);
            result = s.ApplySimulatorUpdates(folder.Dir(), "");
            ub = s.m_ub;
            capa = rhsOf(s, "CAPA");
            blend = s.m_matval[s.m_matbeg[1]];
            s.StepSetup(folder.Dir(), "nul", "");
        }
        else
        {
            CXpressSolver s;
            Load(s, folder);
            result = s.ApplySimulatorUpdates(folder.Dir(), "");
            ub = s.m_ub;
            capa = rhsOf(s, "CAPA");
            // As in the target test, BLEND is row 2 here because the objective takes row 0.
            for (int k = s.m_matbeg[1]; k < s.m_matbeg[1] + s.m_matcnt[1]; ++k)
                if (s.m_matind[k] == 2)
                    blend = s.m_matval[k];
            s.StepSetup(folder.Dir(), "nul", "");
        }
        // Unknown rows, columns and coefficients are warnings only; the result is still 1.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ub[0], 2.5);
        // The answer 0.1 goes through single precision too, so the exact match is with the float.
        EXPECT_EQ(blend, static_cast<double>(0.1f));
        EXPECT_EQ(capa, 7.0);
        const std::string log = folder.Read("RUN.LST");
        // RHS must be taken as the right-hand side and not searched for among the columns, where
        // it would be reported missing.
        EXPECT_EQ(log.find("column RHS missing"), std::string::npos) << log;
        EXPECT_NE(log.find("*** Warning. Coefficient missing at row CAPA column RVBLSUL"), std::string::npos) << log;
        EXPECT_NE(log.find("*** Warning. Coefficient row NOROW missing at column OTHER"), std::string::npos) << log;
        EXPECT_NE(log.find("*** Warning. Coefficient column NOCOL missing at row BLEND"), std::string::npos) << log;
        // Every value is kept, sorted by row and column name.
        ASSERT_EQ(model.m_siOutputValues.GetSize(), 8);
        EXPECT_EQ(model.m_siOutputValues.GetAt(0)->m_strText1, "BLEND");
        EXPECT_EQ(model.m_siOutputValues.GetAt(7)->m_strText1, "UPBND");
        EXPECT_FALSE(ElementIndex().IsEmpty());
        // The model's lists are emptied in each round, or the second path would start with the
        // first path's server and values.
        model.m_servers.DeleteAll();
        model.m_siOutputValues.DeleteAll();
        ClearSolverIndexes();
        theApp.m_recursionPass = -1;
    }
}

TEST(SimulatorUpdates, PassWindowAndShortLines)
{
    testsupport::AppStateGuard state; // the recursion pass and the model go back afterwards
    ModelFolder folder("simwindow");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kMatrix, error)) << error;
    // The good line comes first on purpose, to show that it stays applied when the short one ends
    // the reading.
    folder.Write("SIM_Out.txt", "UPBND     COL1X     2.5\nSHORT\n");
    PrepareRun(SolverPath::First);
    ClearSolverIndexes();
    CQuorModelFile& model = *theApp.m_model;
    model.SetModelDirectory(folder.Dir());
    model.m_servers.Add(new CServer("SIM.xls"));
    // Passes are counted from 0 in the application and from 1 in this setting, so 3 lets updates
    // start at m_recursionPass 2.
    model.m_settings.m_MINSIPASS.SetValue(3);
    CPlexSolver s;
    Load(s, folder);
    theApp.m_recursionPass = 1; // the second pass: before the window
    // A pass before the window is no error: the result is 1 and the bound stays at the matrix's 5.
    EXPECT_EQ(s.ApplySimulatorUpdates(folder.Dir(), ""), 1);
    EXPECT_EQ(s.m_ub[0], 5);
    theApp.m_recursionPass = 2;
    EXPECT_EQ(s.ApplySimulatorUpdates(folder.Dir(), ""), 2); // the short line stops it
    EXPECT_EQ(s.m_ub[0], 2.5);                               // the line before it stays applied
    // Only the short line puts up a message; the skipped pass is silent.
    EXPECT_EQ(ShownMessages().size(), 1u);
    s.StepSetup(folder.Dir(), "nul", "");
    model.m_settings.m_MINSIPASS.SetValue(-1000000);
    model.m_servers.DeleteAll();
    model.m_siOutputValues.DeleteAll();
    ClearSolverIndexes();
}

TEST(SimulatorUpdates, GlobalModelReadsEveryLocalModelWithItsSuffix)
{
    testsupport::AppStateGuard state; // the recursion pass and the model go back afterwards
    // Two local models, codes A and B, each answering for its own COL1 and CAP row.
    const char* const matrix = "NAME          GLOBAL\nROWS\n N  COST\n L  CAPA\n L  CAPB\nCOLUMNS\n"
                               "    COL1A     COST         1.0   CAPA         2.0\n"
                               "    COL1B     COST         1.0   CAPB         2.0\n"
                               "RHS\n    RHS       CAPA         4.0   CAPB         4.0\n"
                               "BOUNDS\n UP BND       COL1A        5.0\n UP BND       COL1B        5.0\nENDATA\n";
    // Each local model has a folder of its own, because both answer files have the same name.
    ModelFolder folder("simglobal"), east("simglobal-east"), west("simglobal-west");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(matrix, error)) << error;
    // The names carry no suffix. With code A, CAP and COL1 become CAPA and COL1A; with code B the
    // same names reach CAPB and COL1B.
    east.Write("SIM_Out.txt", "UPBND     COL1      2.5\nCAP       COL1      7\n");
    west.Write("SIM_Out.txt", "UPBND     COL1      3.5\nCAP       COL1      8\n");
    PrepareRun(SolverPath::First);
    ClearSolverIndexes();
    CQuorModelFile& model = *theApp.m_model;
    model.SetModelDirectory(folder.Dir());
    theApp.m_modelDirectory = folder.Dir();
    theApp.m_recursionPass = 0;
    // Kept so that the type can be put back for the last check.
    const int oldType = model.m_settings.m_ModelType.GetValue();
    model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    const struct
    {
        const char* name;
        const char* code;
        const ModelFolder* dir;
    } locals[] = {{"EAST", "A", &east}, {"WEST", "B", &west}};
    for (const auto& l : locals)
    {
        auto entry = std::make_unique<CLocalModel>();
        entry->TextString = l.name;
        entry->CodeString = l.code;
        // release() hands the entry to the list, which frees it in DeleteAll; the model files go
        // the same way and are freed by their own call below.
        lists.m_localModelList.Add(entry.release());
        auto file = std::make_unique<CQuorModelFile>();
        file->m_strModelName = l.name;
        file->SetModelDirectory(l.dir->Dir());
        file->m_servers.Add(new CServer("SIM.xls"));
        lists.m_localModelFiles.Add(file.release());
    }

    // One pair for each local model, in list order: its name and the code used as suffix.
    const auto targets = SimulatorUpdateModels(folder.Dir());
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].first, "WEST");
    EXPECT_EQ(targets[1].second, "B");
    CPlexSolver s;
    Load(s, folder);
    // The first argument is a local model's name here, where the other tests pass a directory.
    for (const auto& [name, suffix] : targets)
        EXPECT_EQ(s.ApplySimulatorUpdates(name, suffix), 1);
    EXPECT_EQ(s.m_ub[0], 2.5);
    EXPECT_EQ(s.m_ub[1], 3.5);
    // The CAP row's entry is the last one in its column, so it is reached from the column's start
    // plus its count, less one.
    EXPECT_EQ(s.m_matval[s.m_matbeg[0] + s.m_matcnt[0] - 1], 7.0); // CAPA in COL1A
    EXPECT_EQ(s.m_matval[s.m_matbeg[1] + s.m_matcnt[1] - 1], 8.0); // CAPB in COL1B
    // The values are kept on each local model under the names as read.
    CQuorModelFile* westFile = lists.FindFile("WEST", false);
    ASSERT_NE(westFile, nullptr);
    ASSERT_EQ(westFile->m_siOutputValues.GetSize(), 2);
    // Sorted by row name, CAP is 0 and UPBND is 1; the column is stored as COL1, without the B
    // that was added for the lookup.
    EXPECT_EQ(westFile->m_siOutputValues.GetAt(1)->m_strText2, "COL1");
    s.StepSetup(folder.Dir(), "nul", "");

    lists.m_localModelList.DeleteAll();
    lists.DeleteLocalModelFiles();
    // The old type must be back before SimulatorUpdateModels is called again, or it would still
    // look for local models.
    model.m_settings.m_ModelType.SetValue(oldType);
    ClearSolverIndexes();
    theApp.m_recursionPass = -1;
    // Any other model: the step's model directory once, without a suffix.
    const auto single = SimulatorUpdateModels(folder.Dir());
    // The pair now holds the directory itself and an empty suffix, so names from the answer file
    // are looked up unchanged.
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].first, folder.Dir());
    EXPECT_TRUE(single[0].second.IsEmpty());
}

} // namespace
