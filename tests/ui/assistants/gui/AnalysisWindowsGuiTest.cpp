// The assistants that look at a run and at the model as a whole, in the real
// window: Solution Status and Infeasibilities against sqlite3's answers on
// the results the run wrote.
#include "model/QuorModelFile.h"
#include "resources/CommandIds.h"
#include "tests/ui/assistants/gui/AssistantGuiSupport.h"
#include "ui/assistants/gui/InfeasibilitiesView.h"
#include "ui/assistants/gui/SolutionStatusView.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace assistgui;

namespace
{
// Runs `quor run` on the model folder from its parent folder; the exit code.
int RunQuor(const std::filesystem::path& folder)
{
    const std::string command = "cd '" + folder.parent_path().string() + "' && " + QUOR_PROGRAM + " run '" +
                                folder.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Column(QTreeWidget* list, int column)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
}

std::vector<std::string> Lines(QTreeWidget* list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
    {
        std::string line;
        for (int c = 0; c < list->columnCount(); ++c)
            line += (c ? "|" : "") + list->topLevelItem(i)->text(c).toStdString();
        lines.push_back(line);
    }
    return lines;
}

std::set<std::string> AsSet(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::max(1.0, std::abs(b));
}

// The objective of every case of the reference solutions.
std::map<int, double> ExpectedObjectives()
{
    std::map<int, double> objectives;
    std::ifstream in(testsupport::TestDataDir() / "refinery" / "expected.txt");
    int current = 0;
    for (std::string word; in >> word;)
    {
        if (word == "case")
            in >> current;
        else if (word == "objective")
            in >> objectives[current];
    }
    return objectives;
}

void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// The names and values of a value list against sqlite3's (name|value)
// lines: the same pairs, and by value the same sequence of absolute values
// (equal values have no order of their own).
void ExpectSameValues(QTreeWidget* list, const std::vector<std::string>& expected, bool bByName)
{
    std::vector<std::pair<std::string, double>> shown, wanted;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown.emplace_back(list->topLevelItem(i)->text(0).toStdString(), list->topLevelItem(i)->text(1).toDouble());
    for (const std::string& line : expected)
    {
        const size_t bar = line.rfind('|');
        wanted.emplace_back(line.substr(0, bar), std::stod(line.substr(bar + 1)));
    }
    ASSERT_EQ(shown.size(), wanted.size());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        if (bByName)
        {
            EXPECT_EQ(shown[i].first, wanted[i].first) << i;
            EXPECT_TRUE(Near(shown[i].second, wanted[i].second)) << shown[i].first;
        }
        else
            EXPECT_TRUE(Near(std::abs(shown[i].second), std::abs(wanted[i].second))) << i << " " << shown[i].first;
    }
    std::map<std::string, double> byName(wanted.begin(), wanted.end());
    for (const auto& [name, value] : shown)
        EXPECT_TRUE(byName.count(name) && Near(value, byName[name])) << name;
}

class AnalysisWindowTest : public AssistantWindowTest
{
};

TEST_F(AnalysisWindowTest, SolutionStatusEqualsTheRunsTablesForEveryCase)
{
    for (const bool bOlder : {false, true})
    {
        SCOPED_TRACE(bOlder ? "older run tables" : "solution tables");
        Start("Refinery", {},
              [bOlder](const std::filesystem::path& folder)
              {
                  if (bOlder)
                  {
                      CQuorModelFile file;
                      ASSERT_TRUE(file.LoadFromDirectory("Refinery", folder.string().c_str()));
                      file.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
                      ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
                  }
                  ASSERT_EQ(RunQuor(folder), 0);
              });
        ASSERT_TRUE(m_frame);
        const std::filesystem::path results = m_folder / "Results.Mdb";
        const std::filesystem::path log = m_home.path() / "QRLOG11.Mdb";
        BoxAnswerer ok(QMessageBox::Ok);
        Run(ID_DATA_ASSISTANT_SOLUTION_STATUS);
        auto* view = Find<CSolutionStatusView>();
        ASSERT_NE(view, nullptr) << ok.All().toStdString();
        auto* cases = view->findChild<QComboBox*>(QStringLiteral("id15138"));
        const std::map<int, double> objectives = ExpectedObjectives();
        ASSERT_EQ(cases->count(), static_cast<int>(objectives.size()));
        // The sort switch, pressed once per case: by value, then by name.
        for (int index = 0; index < cases->count(); ++index)
        {
            Choose(cases, index);
            const int number = view->ShownCase();
            SCOPED_TRACE("case " + std::to_string(number));
            const std::string c = std::to_string(number);
            EXPECT_NEAR(view->findChild<QLabel*>(QStringLiteral("id16120"))->text().toDouble(), objectives.at(number),
                        1e-3);
            const std::string status = view->findChild<QLabel*>(QStringLiteral("id16119"))->text().toStdString();
            const std::string passes =
                view->findChild<QLabel*>(QStringLiteral("id16128"))->text().trimmed().toStdString();
            const bool bByName = index % 2 == 1;
            std::vector<std::string> columns, rows, messages;
            const auto order = [bByName](const char* pszName, const char* pszValue) {
                return bByName ? std::string(" ORDER BY ") + pszName
                               : std::string(" ORDER BY abs(") + pszValue + ") DESC";
            };
            if (bOlder)
            {
                EXPECT_EQ(Sqlite(log, "SELECT STATUS || '|' || PASSES FROM QRLOG11 WHERE [CASE]=" + c).back(),
                          status + "|" + passes);
                columns = Sqlite(results,
                                 "SELECT NAME, MARVALUE FROM QRPRIMLC WHERE [CASE]=" + c + order("NAME", "MARVALUE"));
                rows = Sqlite(results,
                              "SELECT NAME, MARVALUE FROM QRPRIMLR WHERE [CASE]=" + c + order("NAME", "MARVALUE"));
                // A run that wrote no QUORMSG shows no messages.
                if (Sqlite(results, "SELECT count(*) FROM sqlite_master WHERE name = 'QUORMSG'").back() != "0")
                    messages = Sqlite(results, "SELECT DISTINCT PASS, MESSAGE FROM QUORMSG WHERE [CASE]=" + c);
            }
            else
            {
                EXPECT_EQ(Sqlite(results, "SELECT s.Description || '|' || c.Passes FROM PrCase c JOIN "
                                          "PrSolutionStatus s ON s.StatusID = c.SolutionStatus WHERE c.CaseID=" +
                                              c),
                          std::vector<std::string>{status + "|" + passes});
                columns = Sqlite(results, "SELECT ColumnName, MarginalValue FROM PrPrimalColumn WHERE CaseID=" + c +
                                              order("ColumnName", "MarginalValue"));
                rows = Sqlite(results, "SELECT RowName, MarginalValue FROM PrPrimalRow WHERE CaseID=" + c +
                                           order("RowName", "MarginalValue"));
                messages = Sqlite(results, "SELECT DISTINCT Pass, MessageText FROM PrQuorMsg WHERE CaseID=" + c);
            }
            ASSERT_FALSE(columns.empty());
            ExpectSameValues(view->ColumnsList(), columns, bByName);
            ExpectSameValues(view->RowsList(), rows, bByName);
            std::vector<std::string> shownMessages;
            for (const std::string& line : Lines(view->MessagesList()))
            {
                const size_t bar = line.find('|');
                const std::string pass = line.substr(0, bar);
                shownMessages.push_back((pass.rfind("Last", 0) == 0 ? "-1" : std::to_string(std::stoi(pass))) +
                                        line.substr(bar));
            }
            EXPECT_EQ(shownMessages, messages);
            Press(view, 16163);
        }
        Press(view, 1);
        ASSERT_TRUE(WaitAllClosed());
        m_frame.reset();
        ShutDownWindow();
    }
}

TEST_F(AnalysisWindowTest, InfeasibilitiesListEqualsTheBoundAndBalanceRules)
{
    Start("Refinery", {},
          [](const std::filesystem::path& folder)
          {
              // A regular-gasoline minimum the refinery cannot make.
              ASSERT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; p = '" +
                               (folder / "Refinery.xlsx").string() +
                               "'; b = openpyxl.load_workbook(p); s = b['SELL']; "
                               "[r[3].__setattr__('value', 500) for r in s.iter_rows(min_row=2) if r[0].value == "
                               "'RGS']; b.save(p)\" 2>&1"),
                        "");
              ASSERT_NE(RunQuor(folder), 0);
          });
    ASSERT_TRUE(m_frame);
    const std::filesystem::path results = m_folder / "Results.Mdb";
    BoxAnswerer ok(QMessageBox::Ok);
    Run(ID_DATA_ASSISTANT_INFEASIBILITIES);
    auto* view = Find<CInfeasibilitiesView>();
    ASSERT_NE(view, nullptr) << ok.All().toStdString();
    auto* cases = view->findChild<QComboBox*>(QStringLiteral("id15138"));
    ASSERT_EQ(cases->count(), 6);
    const std::string outside = " AND ((LoRHS IS NOT NULL AND Activity < LoRHS - 0.0001) OR (HiRHS IS NOT NULL AND "
                                "Activity > HiRHS + 0.0001))";
    const std::string columnsOutside = " AND ((LoBound IS NOT NULL AND Activity < LoBound - 0.0001) OR (HiBound IS "
                                       "NOT NULL AND Activity > HiBound + 0.0001))";
    // A one-period model: codes carry two blanks and the (empty) period character.
    const std::string code = "substr(RowName, 5, 3) || '  ' || substr(RowName, 8, 1)";
    for (int index = 0; index < cases->count(); ++index)
    {
        Choose(cases, index);
        const std::string c = std::to_string(view->ShownCase());
        SCOPED_TRACE("case " + c);
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("id16119"))->text(), QStringLiteral("Infeasible"));
        const std::vector<std::string> rows =
            Sqlite(results, "SELECT RowName FROM PrPrimalRow WHERE CaseID=" + c + outside);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Column(view->List(16117), 0), rows);
        EXPECT_EQ(Column(view->List(16116), 0),
                  Sqlite(results, "SELECT ColumnName FROM PrPrimalColumn WHERE CaseID=" + c + columnsOutside));
        EXPECT_EQ(Lines(view->List(16125)),
                  Sqlite(results, "SELECT " + code + ", printf('%.4f', Activity) FROM PrPrimalRow WHERE CaseID=" + c +
                                      " AND substr(RowName, 1, 4) IN ('WBAL', 'VBAL') AND substr(RowName, 5, 3) <> "
                                      "'LOS' AND NOT (LoRHS IS NOT NULL AND HiRHS IS NOT NULL AND LoRHS = HiRHS) "
                                      "AND abs(Activity) > 0.0001"));
        // Streams of the balance and constraint rows (and of the columns),
        // properties of the constraint rows, units of the capacity rows.
        const std::string infeasible = "(SELECT RowName FROM PrPrimalRow WHERE CaseID=" + c + outside + ")";
        EXPECT_EQ(AsSet(Column(view->List(16121), 0)),
                  AsSet(Sqlite(results, "SELECT DISTINCT " + code + " FROM " + infeasible +
                                            " WHERE substr(RowName, 1, 4) IN ('WBAL', 'VBAL') OR "
                                            "(substr(RowName, 1, 1) IN ('N', 'X', 'R') AND substr(RowName, 1, 4) <> "
                                            "'RBAL') UNION SELECT substr(ColumnName, 5, 3) || '  ' || "
                                            "substr(ColumnName, 8, 1) FROM PrPrimalColumn WHERE CaseID=" +
                                            c + columnsOutside)));
        EXPECT_EQ(AsSet(Column(view->List(16122), 0)),
                  AsSet(Sqlite(results, "SELECT DISTINCT substr(RowName, 2, 3) || '  ' || substr(RowName, 8, 1) "
                                        "FROM " +
                                            infeasible +
                                            " WHERE substr(RowName, 1, 1) IN ('N', 'X', 'R', 'E') AND "
                                            "substr(RowName, 1, 4) <> 'RBAL'")));
        EXPECT_EQ(Column(view->List(16124), 0),
                  Sqlite(results, "SELECT " + code + " FROM " + infeasible + " WHERE substr(RowName, 1, 4) = 'CCAP'"));
    }
    // Sorting keeps the same rows.
    const std::set<std::string> before = AsSet(Column(view->List(16117), 0));
    Press(view, 16163);
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("id16163"))->text(), QStringLiteral("&Sort Normal Order"));
    EXPECT_EQ(AsSet(Column(view->List(16117), 0)), before);
    Press(view, 1);
    EXPECT_TRUE(WaitAllClosed());
}
} // namespace
