// The assistants that look at a run and at the model as a whole, in the real
// window: Solution Status and Infeasibilities against sqlite3's answers on
// the results the run wrote; Capacities, Streams and Utilities on the
// example refinery, its saved texts read back by openpyxl; Global Supply on
// the global example with purchases given to its plants; Global Demand on
// the example as it stands.
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/AtomicFile.h"
#include "resources/CommandIds.h"
#include "tests/ui/assistants/gui/AssistantGuiSupport.h"
#include "ui/assistants/gui/CrudeView.h"
#include "ui/assistants/gui/GlobalSDView.h"
#include "ui/assistants/gui/InfeasibilitiesView.h"
#include "ui/assistants/gui/SolutionStatusView.h"
#include "ui/assistants/gui/StreamsView.h"
#include "gui/views/QuorTxtView.h"
#include "gui/views/WizGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <sys/stat.h>

using namespace assistgui;

namespace
{
// Runs `quor run` on the model folder from its parent folder; the exit code.
int RunQuor(const std::filesystem::path& folder)
{
    // Works from the parent folder because the run also writes outside the model folder: the test
    // of the older tables looks for QRLOG11.Mdb there. The paths are quoted for the shell, and the
    // output is thrown away.
    const std::string command = "cd '" + folder.parent_path().string() + "' && " + QUOR_PROGRAM + " run '" +
                                folder.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // system returns a wait status and not the exit code itself. A run that did not exit normally,
    // for example one ended by a signal, gives -1, which no real exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes the top-level items in the order shown, so a comparison with a query also checks the
// sorting.
std::vector<std::string> Column(QTreeWidget* list, int column)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
}

// Joins the cells with a bar, the separator sqlite3 uses in its default output, so a row of the
// window can be compared directly with a line of a query result.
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

// Drops order and duplicates, for lists where just the membership is to be compared.
std::set<std::string> AsSet(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

// The tolerance is absolute for small values and relative for large ones, and it is scaled by b,
// the expected value: 0.5 allows a difference of 0.0001, while 20000 allows 2.
bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::max(1.0, std::abs(b));
}

// The objective of every case of the reference solutions.
std::map<int, double> ExpectedObjectives()
{
    std::map<int, double> objectives;
    std::ifstream in(testsupport::TestDataDir() / "refinery" / "expected.txt");
    // The file is read word by word, and words other than the two keys are skipped. A case number
    // stays in force until the next one, so the words "case 3 objective 10.5" store 10.5 under 3.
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

// Qt emits activated for a choice made by the user but not for setCurrentIndex, so the signal is
// sent by hand to imitate the user picking an entry.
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
        // Splits at the last bar, so a name that contains a bar itself stays whole.
        const size_t bar = line.rfind('|');
        wanted.emplace_back(line.substr(0, bar), std::stod(line.substr(bar + 1)));
    }
    // A fatal failure here leaves this helper but not the calling test. It keeps the loop below
    // from indexing past the shorter list.
    ASSERT_EQ(shown.size(), wanted.size());
    // With sorting by name, position i must hold the same pair on both sides. With sorting by
    // value, just the magnitudes are compared: 5 and -5 tie, and either may come first.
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
    // Makes up for the looser comparison by value: whatever its position, a shown name must exist
    // in the expected list with its signed value. count is asked first because operator[] would
    // insert a missing name.
    std::map<std::string, double> byName(wanted.begin(), wanted.end());
    for (const auto& [name, value] : shown)
        EXPECT_TRUE(byName.count(name) && Near(value, byName[name])) << name;
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class AnalysisWindowTest : public AssistantWindowTest
{
};

TEST_F(AnalysisWindowTest, SolutionStatusEqualsTheRunsTablesForEveryCase)
{
    // Both result formats go through the same window checks. The format is a setting of the model
    // file, so it has to be saved before the run that writes the tables.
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
        // A fatal assertion inside the lambda or inside Start ends that function alone. This check
        // is what stops the test body when the window did not come up.
        ASSERT_TRUE(m_frame);
        const std::filesystem::path results = m_folder / "Results.Mdb";
        const std::filesystem::path log = m_home.path() / "QRLOG11.Mdb";
        BoxAnswerer ok(QMessageBox::Ok);
        // The window opens on the program's current case.
        theApp.m_nCurrentCaseNumber = 3;
        Run(ID_DATA_ASSISTANT_SOLUTION_STATUS);
        auto* view = Find<CSolutionStatusView>();
        ASSERT_NE(view, nullptr) << ok.All().toStdString();
        auto* cases = view->findChild<QComboBox*>(QStringLiteral("id15138"));
        const std::map<int, double> objectives = ExpectedObjectives();
        ASSERT_EQ(cases->count(), static_cast<int>(objectives.size()));
        EXPECT_EQ(view->ShownCase(), 3);
        EXPECT_TRUE(cases->currentText().startsWith(QStringLiteral("3 "))) << cases->currentText().toStdString();
        EXPECT_NEAR(view->findChild<QLabel*>(QStringLiteral("id16120"))->text().toDouble(), objectives.at(3), 1e-3);
        // The sort switch, pressed once per case: by value, then by name.
        for (int index = 0; index < cases->count(); ++index)
        {
            Choose(cases, index);
            // The position in the box is not the case number, so the number is taken from the view
            // before it goes into the queries.
            const int number = view->ShownCase();
            SCOPED_TRACE("case " + std::to_string(number));
            const std::string c = std::to_string(number);
            EXPECT_NEAR(view->findChild<QLabel*>(QStringLiteral("id16120"))->text().toDouble(), objectives.at(number),
                        1e-3);
            const std::string status = view->findChild<QLabel*>(QStringLiteral("id16119"))->text().toStdString();
            const std::string passes =
                view->findChild<QLabel*>(QStringLiteral("id16128"))->text().trimmed().toStdString();
            // The view starts sorted by value, and the sort button is pressed once at the end of
            // each round. So rounds 0, 2 and 4 are by value, and rounds 1, 3 and 5 by name.
            const bool bByName = index % 2 == 1;
            std::vector<std::string> columns, rows, messages;
            // Builds the ORDER BY that matches the state of the button: by name it is the plain
            // name column, by value the absolute marginal value from large to small.
            const auto order = [bByName](const char* pszName, const char* pszValue) {
                return bByName ? std::string(" ORDER BY ") + pszName
                               : std::string(" ORDER BY abs(") + pszValue + ") DESC";
            };
            if (bOlder)
            {
                // Status and pass count are joined into one text so that a single query line
                // covers both labels. The last line is taken, so an earlier entry for the same
                // case does not count.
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
            // Two empty lists would compare as equal, so the test first insists that the run left
            // columns to show.
            ASSERT_FALSE(columns.empty());
            ExpectSameValues(view->ColumnsList(), columns, bByName);
            ExpectSameValues(view->RowsList(), rows, bByName);
            std::vector<std::string> shownMessages;
            for (const std::string& line : Lines(view->MessagesList()))
            {
                const size_t bar = line.find('|');
                const std::string pass = line.substr(0, bar);
                // Brings the shown pass back to the stored number: a text beginning with Last
                // stands for -1, and other texts are read as integers, which drops leading blanks.
                // So "  2|text" becomes "2|text". The split is at the first bar because the
                // message may contain more of them.
                shownMessages.push_back((pass.rfind("Last", 0) == 0 ? "-1" : std::to_string(std::stoi(pass))) +
                                        line.substr(bar));
            }
            EXPECT_EQ(shownMessages, messages);
            Press(view, 16163);
        }
        Press(view, 1);
        ASSERT_TRUE(WaitAllClosed());
        // The second round of the loop calls Start again, so the frame is released and the window
        // shut down here, once the assistant has closed.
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
              // The forced minimum leaves the run without a solution, so a nonzero exit is
              // required here. The results are still written, and the queries below read them.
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
    // A NULL limit means no limit on that side. The margin of 0.0001 forgives rounding: with a
    // lower limit of 500, an activity of 499.9 is listed and one of 499.99995 is not.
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
        // The lists keep the solution's order of rows and columns.
        const std::vector<std::string> rows =
            Sqlite(results, "SELECT RowName FROM PrPrimalRow WHERE CaseID=" + c + outside + " ORDER BY SequenceID");
        // At least one row must be out of bounds in each case; otherwise the comparisons below
        // could pass on empty lists.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Column(view->List(16117), 0), rows);
        EXPECT_EQ(Column(view->List(16116), 0), Sqlite(results, "SELECT ColumnName FROM PrPrimalColumn WHERE CaseID=" +
                                                                    c + columnsOutside + " ORDER BY SequenceID"));
        // This list holds material balances that are left open. Rows with equal lower and upper
        // limits are excluded, as are LOS rows and activities within 0.0001 of zero. A row VBALHSA
        // with activity 12.5 gives "HSA  |12.5000", because substr counts from 1 and the missing
        // eighth character yields an empty string.
        EXPECT_EQ(Lines(view->List(16125)),
                  Sqlite(results, "SELECT " + code + ", printf('%.4f', Activity) FROM PrPrimalRow WHERE CaseID=" + c +
                                      " AND substr(RowName, 1, 4) IN ('WBAL', 'VBAL') AND substr(RowName, 5, 3) <> "
                                      "'LOS' AND NOT (LoRHS IS NOT NULL AND HiRHS IS NOT NULL AND LoRHS = HiRHS) "
                                      "AND abs(Activity) > 0.0001 ORDER BY SequenceID"));
        // Streams of the balance and constraint rows (and of the columns),
        // properties of the constraint rows, units of the capacity rows; a
        // name whose stream or property code is VBL names neither.
        const std::string infeasible = "(SELECT RowName FROM PrPrimalRow WHERE CaseID=" + c + outside +
                                       " AND substr(RowName, 2, 3) <> 'VBL' AND substr(RowName, 5, 3) <> 'VBL' "
                                       "ORDER BY SequenceID)";
        // Compared as sets because UNION promises no order. NRONPGS names the stream PGS through
        // characters 5 to 7. RBAL also begins with R but is a balance row, so it has to be
        // excluded by name.
        EXPECT_EQ(AsSet(Column(view->List(16121), 0)),
                  AsSet(Sqlite(results, "SELECT DISTINCT " + code + " FROM " + infeasible +
                                            " WHERE substr(RowName, 1, 4) IN ('WBAL', 'VBAL') OR "
                                            "(substr(RowName, 1, 1) IN ('N', 'X', 'R') AND substr(RowName, 1, 4) <> "
                                            "'RBAL') UNION SELECT substr(ColumnName, 5, 3) || '  ' || "
                                            "substr(ColumnName, 8, 1) FROM PrPrimalColumn WHERE CaseID=" +
                                            c + columnsOutside + " AND substr(ColumnName, 5, 3) <> 'VBL'")));
        // The property sits in characters 2 to 4, so NRONPGS gives RON. Without the exclusion
        // RBALPOL would yield a property called BAL. Rows beginning with E count here, though they
        // name no stream above.
        EXPECT_EQ(AsSet(Column(view->List(16122), 0)),
                  AsSet(Sqlite(results, "SELECT DISTINCT substr(RowName, 2, 3) || '  ' || substr(RowName, 8, 1) "
                                        "FROM " +
                                            infeasible +
                                            " WHERE substr(RowName, 1, 1) IN ('N', 'X', 'R', 'E') AND "
                                            "substr(RowName, 1, 4) <> 'RBAL'")));
        // Unlike the two lists above this one is compared in order; a row CCAPFCC would show as
        // the unit FCC.
        EXPECT_EQ(Column(view->List(16124), 0),
                  Sqlite(results, "SELECT " + code + " FROM " + infeasible + " WHERE substr(RowName, 1, 4) = 'CCAP'"));
    }
    // Sorting keeps the same rows.
    const std::set<std::string> before = AsSet(Column(view->List(16117), 0));
    // The button changes its caption to the opposite action, so the new text shows that the sorted
    // state is on.
    Press(view, 16163);
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("id16163"))->text(), QStringLiteral("&Sort Normal Order"));
    EXPECT_EQ(AsSet(Column(view->List(16117), 0)), before);
    Press(view, 1);
    EXPECT_TRUE(WaitAllClosed());
}
} // namespace

namespace
{
// Answers the Update Stream Text dialog: the new text typed, "update all"
// ticked as asked, OK.
class StreamTextAnswerer
{
public:
    // A modal dialog blocks the call that opened it, but timers still fire in the dialog's own
    // event loop, so the answer comes from a timer. The object has to exist before the button is
    // pressed and live until the dialog has closed.
    StreamTextAnswerer(const QString& text, bool bAll)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, text, bAll]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             // Other modal windows, such as message boxes, are left to whichever
                             // answerer handles them; this one acts on the text dialog alone.
                             if (!modal || modal->objectName() != QStringLiteral("id15220"))
                                 return;
                             auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("id16261"));
                             // Selecting the old text first makes the typed characters replace it
                             // instead of being added to it.
                             edit->selectAll();
                             // Key clicks carry ASCII only; other characters arrive as typed text.
                             if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
                                 QTest::keyClicks(edit, text);
                             else
                                 edit->insert(text);
                             // Kept from the field and not from the argument, so a test can see
                             // what the field accepted. The 27 characters of "Kerosene jet fuel
                             // A-1 extra" come back as the first 20.
                             typed = edit->text();
                             modal->findChild<QCheckBox*>(QStringLiteral("id16262"))->setChecked(bAll);
                             modal->findChild<QPushButton*>(QStringLiteral("id1"))->click();
                         });
        m_timer.start();
    }
    QString typed;

private:
    QTimer m_timer;
};

// Gives table, row and text for each occurrence. A table without a row name leaves the middle part
// empty, as in "BLNMIX||Light cycle oil".
std::vector<std::string> OccurrenceLines(CStreamsView* view)
{
    std::vector<std::string> lines;
    QTreeWidget* list = view->Occurrences();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines.push_back((list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1) + "|" +
                         list->topLevelItem(i)->text(2))
                            .toStdString());
    return lines;
}

// The match has to be unique, or the lines that follow would test another stream. The assertion
// leaves this helper only, not the calling test.
void ShowStream(CStreamsView* view, const char* pszName)
{
    const QList<QListWidgetItem*> found = view->ItemList()->findItems(QString::fromLatin1(pszName), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << pszName;
    view->ItemList()->setCurrentItem(found.front());
}

TEST_F(AnalysisWindowTest, StreamsShowWhereAStreamOccursAndSaveItsTextEverywhere)
{
    Start("Refinery");
    // A stand-in desktop opener that records what it was given.
    testsupport::TempFolder bin("opener");
    const std::string opener = (bin.path() / "xdg-open").string();
    // The temporary stream is flushed and closed at the end of this statement, so the script is
    // complete before it is made executable and run. It appends one argument per line, which keeps
    // a path with blanks readable.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (bin.path() / "args.txt").string() << "'\n";
    ::chmod(opener.c_str(), 0755);
    // Copied into a string before the variable is changed, because the pointer returned by getenv
    // may no longer be valid after setenv.
    const std::string path = ::getenv("PATH");
    ::setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    // Restores PATH on every way out of the test, including the return of a failed ASSERT. It is
    // declared after the temporary folder, so PATH stops naming that folder before the folder
    // object is destroyed.
    struct PathBack
    {
        std::string path;
        ~PathBack() { ::setenv("PATH", path.c_str(), 1); }
    } pathBack{path};

    std::map<std::string, std::filesystem::path> before;
    for (const char* book : {"Refinery.xlsx", "Blending.xlsx", "Submodels.xlsx", "Cases.xlsx"})
        before[book] = Keep(book);
    BoxAnswerer yes;
    Run(ID_DATA_ASSISTANT_CAPACITIES);
    auto* view = Find<CStreamsView>();
    ASSERT_NE(view, nullptr) << yes.All().toStdString();

    // LCO as the workbooks have it: a blend component with its properties,
    // and the cracker's volume balance with its two yields.
    ShowStream(view, "LCO");
    EXPECT_EQ(OccurrenceLines(view), (std::vector<std::string>{"BLNMIX||Light cycle oil", "BLNPROP||Light cycle oil",
                                                               "SFCC|VBAL|Light cycle oil"}));
    EXPECT_TRUE(view->Involvement(15125)->isChecked());  // blend component
    EXPECT_TRUE(view->Involvement(16173)->isChecked());  // submodel
    EXPECT_FALSE(view->Involvement(16187)->isChecked()); // not sold
    view->Occurrences()->setCurrentItem(view->Occurrences()->topLevelItem(2));
    // Qt sends itemClicked for mouse clicks and not for a change of the current item made in code,
    // so the signal that brings up the coefficients is emitted by hand.
    Q_EMIT view->Occurrences()->itemClicked(view->Occurrences()->topLevelItem(2), 0);
    EXPECT_EQ(Lines(view->Coefficients()), (std::vector<std::string>{"GSL|    -0.17000", "DST|    -0.30000"}));

    // Open Selected Table: the desktop opener gets the cracker's workbook.
    view->OnOpenSelectedTable();
    // The opener runs as a separate process, so the test waits up to five seconds for its file
    // instead of expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return std::filesystem::exists(bin.path() / "args.txt"); }, 5000));
    EXPECT_EQ(Output("cat '" + (bin.path() / "args.txt").string() + "'"),
              (m_folder / "Submodels.xlsx").string() + "\n");

    // The search wraps from the end of the list.
    view->findChild<QLineEdit*>(QStringLiteral("id16204"))->setText(QStringLiteral("K?R"));
    // LCO is current and KER comes before it in the list, so the search finds it by going round
    // the end. The question mark matches one character.
    Press(view, 16205);
    EXPECT_EQ(view->ItemList()->currentItem()->text(), QStringLiteral("KER"));

    // KER's text changed everywhere: only the TEXT cells of its rows change.
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("id15111"))->isEnabled());
    // First one occurrence, with a character that has no Windows-1252 form:
    // replaced, and the planner told.
    view->Occurrences()->setCurrentItem(view->Occurrences()->topLevelItem(0));
    {
        StreamTextAnswerer answer(QString::fromUtf8("Jet \u2603 fuel"), false);
        Press(view, 16259);
    }
    EXPECT_TRUE(yes.All().contains(QStringLiteral("replaced by \"?\" in \"Jet ? fuel\""))) << yes.All().toStdString();
    EXPECT_EQ(view->Occurrences()->topLevelItem(0)->text(2), QStringLiteral("Jet ? fuel"));
    {
        StreamTextAnswerer answer(QStringLiteral("Kerosene jet fuel A-1 extra"), true);
        Press(view, 16259);
        EXPECT_EQ(answer.typed, QStringLiteral("Kerosene jet fuel A-"));
    }
    // With "update all" ticked, the new text must appear in each occurrence, including the one
    // that the previous step had changed separately to "Jet ? fuel".
    for (const std::string& line : OccurrenceLines(view))
        EXPECT_NE(line.find("|Kerosene jet fuel A-"), std::string::npos) << line;

    // Print: the page in the text view, its file gone with the view.
    Press(view, 16274);
    // The file name is taken now because it is still needed after the text window is closed, when
    // the file has to disappear.
    const std::string file = view->PrintFile().GetString();
    ASSERT_FALSE(file.empty());
    const std::string page = Bytes(file);
    // rfind with position 0 looks at the beginning alone, so a result of 0 means that the page
    // starts with this heading.
    EXPECT_EQ(page.rfind("Stream Information\n\nKER\n\nStream Involves:\n", 0), 0u) << page;
    EXPECT_NE(page.find("Sale\n"), std::string::npos) << page;
    QMdiSubWindow* text = DocumentArea()->activeSubWindow();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(qobject_cast<CQuorTxtView*>(text->widget()), nullptr);
    text->close();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !std::filesystem::exists(file); }, 5000));

    ASSERT_TRUE(view->findChild<QPushButton*>(QStringLiteral("id15111"))->isEnabled());
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // ChangedCells names the cells that differ from the kept copy together with their new
    // contents. One changed text cell in each of these sheets shows that codes and numbers beside
    // it were left as they were.
    EXPECT_EQ(ChangedCells(before["Refinery.xlsx"], m_folder / "Refinery.xlsx", "SELL"), "B5=Kerosene jet fuel A-\n");
    EXPECT_EQ(ChangedCells(before["Blending.xlsx"], m_folder / "Blending.xlsx", "BLNMIX"), "B7=Kerosene jet fuel A-\n");
    EXPECT_EQ(ChangedCells(before["Blending.xlsx"], m_folder / "Blending.xlsx", "BLNPROP"),
              "B7=Kerosene jet fuel A-\n");
    EXPECT_EQ(ChangedCells(before["Submodels.xlsx"], m_folder / "Submodels.xlsx", "SCDU"), "B7=Kerosene jet fuel A-\n");
    // Sheets without a KER text must stay as they were; a lone line break is the report for no
    // difference. Blending.xlsx and Submodels.xlsx were saved too, so their other sheets are
    // checked as well.
    for (const auto& [book, sheets] : std::map<std::string, std::vector<std::string>>{
             {"Refinery.xlsx", {"BUY", "UTILBUY", "UTILSEL", "CAPS", "SUBMODS", "ROWS", "BOUNDS"}},
             {"Blending.xlsx", {"BLENDS", "BLNSPEC", "WSPECS", "SCALE"}},
             {"Submodels.xlsx", {"SRFM", "SFCC"}},
             {"Cases.xlsx", {"CASE"}}})
        for (const std::string& sheet : sheets)
            EXPECT_EQ(ChangedCells(before[book], m_folder / book, sheet), "\n") << book << " " << sheet;
    m_frame.reset();
    ShutDownWindow();
    // The model still solves case 1 to the reference objective.
    ASSERT_EQ(std::system(("cd '" + m_home.path().string() + "' && " + QUOR_PROGRAM + " run --cases 1 '" +
                           m_folder.string() + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    // The texts play no part in the calculation, so the objective has to stay at its reference
    // value even though the workbooks were rewritten.
    EXPECT_NEAR(
        std::stod(Sqlite(m_folder / "Results.Mdb", "SELECT ObjectiveFunction FROM PrCase WHERE CaseID=1").back()),
        816.3773379, 1e-3);
}
} // namespace

namespace
{
// Answers the message boxes in turn (Yes or No), the texts kept; past the
// script, every box gets No.
class ScriptedBoxes
{
public:
    // The script is used up by position. With the answers true and false, the first box gets Yes,
    // the second No and each later one No as well.
    explicit ScriptedBoxes(std::vector<bool> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             // The cast gives null when no modal window is open or when it is some
                             // other dialog, so the script advances for message boxes alone.
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box)
                                 return;
                             texts << box->text();
                             const bool yes = m_next < m_answers.size() && m_answers[m_next];
                             // Advances for a box that offers just OK too, so a purely informative
                             // message also uses up one entry of the script.
                             ++m_next;
                             QAbstractButton* button = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
                             // button returns null when the box does not have the wanted button.
                             // OK is tried next, and a box with neither is ended with Cancel so
                             // that the test cannot hang on it.
                             if (!button)
                                 button = box->button(QMessageBox::Ok);
                             if (button)
                                 button->click();
                             else
                                 box->done(QMessageBox::Cancel);
                         });
        m_timer.start();
    }
    QString All() const { return texts.join(QStringLiteral(" | ")); }
    QStringList texts;

private:
    std::vector<bool> m_answers;
    size_t m_next = 0;
    QTimer m_timer;
};

// Chooses the line of the Select Material dialog that begins with the text.
class MaterialChooser
{
public:
    // Looks through the whole list and keeps the texts offered. If several lines begin with the
    // text, the last one stays selected; if none does, OK is pressed with the row that was current
    // before.
    explicit MaterialChooser(const QString& begins)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, begins]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (!modal || modal->objectName() != QStringLiteral("id15198"))
                                 return;
                             auto* list = modal->findChild<QListWidget*>(QStringLiteral("id16148"));
                             for (int i = 0; i < list->count(); ++i)
                             {
                                 offered << list->item(i)->text();
                                 if (list->item(i)->text().startsWith(begins))
                                     list->setCurrentRow(i);
                             }
                             modal->findChild<QPushButton*>(QStringLiteral("id1"))->click();
                         });
        m_timer.start();
    }
    QStringList offered;

private:
    QTimer m_timer;
};

// Skips blank cells, so the result is packed: it shows the order of the filled rows but not gaps
// between them.
std::vector<std::string> GridColumn(CGlobalSDView* view, int which, int column)
{
    std::vector<std::string> texts;
    CGlobalSDWizGrid& grid = view->Grid(which);
    for (int r = 0; r < kSDGridRows; ++r)
        if (!grid.GetCellText(r, column).IsEmpty())
            texts.emplace_back(grid.GetCellText(r, column).GetString());
    return texts;
}

// Gives each plant of the global example a BUY table of its own.
void AddPlantPurchases(const std::filesystem::path& home)
{
    // The second part of each pair is Python source that goes unchanged into the script below. Its
    // tuples follow the header written there: code, text, cost and maximum.
    const std::pair<const char*, const char*> plants[] = {
        {"NorthPlant", "[('ANS', 'Alaska crude', 60, 100)]"},
        {"SouthPlant", "[('ANS', 'Alaska crude', 61, 80), ('BRN', 'Brent crude', 65, 40)]"},
    };
    for (const auto& [plant, rows] : plants)
    {
        const std::filesystem::path book = home / plant / "Plant.xlsx";
        // The script prints nothing when it succeeds. Error output is folded in, so a Python
        // failure shows up as the text that differs from the empty string.
        ASSERT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; p = '" + book.string() +
                         "'; b = openpyxl.load_workbook(p); s = b.create_sheet('BUY'); s.append(('ROWNAMES', "
                         "'TEXT', 'COST', 'MAX')); [s.append(r) for r in " +
                         rows + "]; b.save(p)\" 2>&1"),
                  "");
        CQuorModelFile file;
        const std::string folder = (home / plant).string();
        ASSERT_TRUE(file.LoadFromDirectory(plant, folder.c_str())) << file.GetLastError().GetString();
        // A new sheet in the workbook is not enough: the model finds its tables through the model
        // file, so BUY is listed there as well and the file is saved.
        file.m_tables.Add(new CQuorModelFileTable("BUY", book.string().c_str(), "BUY", folder.c_str(), true, 8,
                                                  COleDateTime::GetCurrentTime()));
        file.SortTables();
        ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
    }
}

TEST_F(AnalysisWindowTest, GlobalSupplyBuildsFromThePlantsChecksAndSaves)
{
    Start("Global", {"NorthPlant", "SouthPlant"},
          [this](const std::filesystem::path&) { AddPlantPurchases(m_home.path()); });
    ASSERT_TRUE(m_frame);
    const std::filesystem::path before = Keep("Global.xlsx");
    ASSERT_TRUE(Enabled(ID_DATA_ASSISTANT_GLOBAL_SUPPLY));
    {
        BoxAnswerer ok(QMessageBox::Ok);
        Run(ID_DATA_ASSISTANT_GLOBAL_SUPPLY);
        ASSERT_NE(Find<CGlobalSDView>(), nullptr) << ok.All().toStdString();
    }
    auto* view = Find<CGlobalSDView>();
    // Supply and Demand open the same view class, and while one of them is open the command for
    // the other is disabled.
    EXPECT_FALSE(Enabled(ID_DATA_ASSISTANT_GLOBAL_DEMAND));
    auto* models = view->findChild<QListWidget*>(QStringLiteral("id15151"));
    ASSERT_EQ(models->count(), 2);
    EXPECT_TRUE(models->item(0)->text().startsWith(QStringLiteral("N NorthPlant")));

    // Build: one SUPPLY row per plant BUY row, code = row and plant code.
    Press(view, 15182);
    // The plant letter is put behind the purchase code: ANS from NorthPlant becomes ANSN.
    // SouthPlant buys two crudes and so gives two rows.
    EXPECT_EQ(GridColumn(view, 1, GDC_CODE), (std::vector<std::string>{"ANSN", "ANSS", "BRNS"}));
    EXPECT_EQ(GridColumn(view, 1, GDC_MAX), (std::vector<std::string>{"100.000", "80.000", "40.000"}));

    // In save mode a No to the first problem leaves every workbook as it
    // was: a global minimum over the row's own maximum.
    view->Binding(0).Rows().GetAt(0)->Value(SD_MIN).SetValue(500);
    // The minimum was set in the record directly, so the grid is filled again to agree with it
    // before the save.
    view->Binding(0).Fill();
    {
        // The first box gets Yes and the question about the minimum gets No. Afterwards
        // texts.value is used because it returns an empty string for a missing entry, where an
        // index would fail.
        ScriptedBoxes answers({true, false});
        Press(view, 15111);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return answers.texts.size() >= 2; }, 5000)) << answers.All().toStdString();
        EXPECT_EQ(answers.texts.value(1).toStdString(),
                  "The MIN for material ANS is greater than the MAX.\n\nSave table anyway?");
    }
    // Compared as a plain condition so that a failure does not print two whole binary workbooks.
    EXPECT_TRUE(Bytes(m_folder / "Global.xlsx") == Bytes(before));
    ASSERT_EQ(Find<CGlobalSDView>(), view);

    // GSUPPLY made again from SUPPLY through Add: VOL and the bounds follow.
    view->Grid(0).SelectCell(0, GDC_CODE);
    Press(view, 15143);
    for (const char* tag : {"ANS", "BRN"})
    {
        MaterialChooser choose(QString::fromLatin1(tag));
        Press(view, 15142);
    }
    EXPECT_EQ(GridColumn(view, 0, GDC_CODE), (std::vector<std::string>{"ANS", "BRN"}));
    // The global maximum is the sum over the plants: ANS has 100 in the north and 80 in the south,
    // which makes 180, and BRN has 40 in the south alone.
    EXPECT_EQ(GridColumn(view, 0, GDC_MAX), (std::vector<std::string>{"180.000", "40.000"}));
    {
        BoxAnswerer ok(QMessageBox::Ok);
        EXPECT_TRUE(view->Verify()) << ok.All().toStdString();
        EXPECT_EQ(ok.All(), QStringLiteral("No errors detected."));
    }
    {
        BoxAnswerer yes;
        Press(view, 15111);
        ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    }
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; b = openpyxl.load_workbook('" +
                     (m_folder / "Global.xlsx").string() +
                     "'); [print(s, [c for c in r[:2]]) for s in ('GSUPPLY', 'SUPPLY') for r in "
                     "b[s].iter_rows(min_row=2, values_only=True)]\""),
              "GSUPPLY ['ANS', 'Alaska crude']\nGSUPPLY ['BRN', 'Brent crude']\nSUPPLY ['ANSN', 'Alaska crude']\n"
              "SUPPLY ['ANSS', 'Alaska crude']\nSUPPLY ['BRNS', 'Brent crude']\n");
    // DEMAND and DEMALLOC were not touched.
    for (const char* sheet : {"DEMAND", "DEMALLOC", "MODELS", "MARKETS"})
        EXPECT_EQ(ChangedCells(before, m_folder / "Global.xlsx", sheet), "\n") << sheet;
}
} // namespace

namespace
{
// Ticks, in each assay table of the Add Crudes dialog, the crudes named for
// it, then OK; keeps what each table offered.
class CrudeTicker
{
public:
    // Goes through the assay tables one after another, since the crude list shows one table at a
    // time, and presses OK after the last. Ticks made under an earlier table have to last while
    // the next one is shown.
    explicit CrudeTicker(std::map<QString, QStringList> ticks)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, ticks]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (!modal || modal->objectName() != QStringLiteral("id15216"))
                                 return;
                             auto* tables = modal->findChild<QComboBox*>(QStringLiteral("id16239"));
                             auto* list = modal->findChild<QListWidget*>(QStringLiteral("id16240"));
                             for (int t = 0; t < tables->count(); ++t)
                             {
                                 tables->setCurrentIndex(t);
                                 const QString table = tables->currentText();
                                 for (int i = 0; i < list->count(); ++i)
                                 {
                                     offered[table] << list->item(i)->text();
                                     // The map captured by the lambda is const, so operator[] is
                                     // not available and at would throw for a table that has no
                                     // ticks. The count in front avoids that.
                                     if (ticks.count(table) && ticks.at(table).contains(list->item(i)->text()))
                                         list->item(i)->setCheckState(Qt::Checked);
                                 }
                             }
                             modal->findChild<QPushButton*>(QStringLiteral("id1"))->click();
                         });
        m_timer.start();
    }
    std::map<QString, QStringList> offered;

private:
    QTimer m_timer;
};

std::vector<std::string> CrudeNames(const CCrudeBinding& binding)
{
    std::vector<std::string> names;
    for (const auto& crude : binding.Crudes())
        names.emplace_back(crude->m_name.GetText().GetString());
    return names;
}

TEST_F(AnalysisWindowTest, CrudesAddsCrudesOfBothAssayTablesToAUnitAndSavesAPurchase)
{
    // The example refinery with the crude tables of two crude units and two
    // assay tables (a workbook LibreOffice wrote).
    Start("Refinery", {},
          [](const std::filesystem::path& folder)
          {
              const std::filesystem::path book = folder / "Crudes.xlsx";
              std::filesystem::copy_file(testsupport::TestDataDir() / "wizard" / "Crudes.xlsx", book);
              CQuorModelFile file;
              ASSERT_TRUE(file.LoadFromDirectory("Refinery", folder.string().c_str()));
              // The five tables share one workbook, each on the sheet of its own name. Copying the
              // book alone would not make them part of the model; they have to be listed in the
              // model file.
              for (const char* table : {"CRDCUTS", "CRDDISTL", "ASSAYLIB", "ASSAY1", "ASSAY2"})
                  file.m_tables.Add(new CQuorModelFileTable(table, book.string().c_str(), table,
                                                            folder.string().c_str(), true, 4,
                                                            COleDateTime::GetCurrentTime()));
              file.SortTables();
              ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
          });
    ASSERT_TRUE(m_frame);
    const std::filesystem::path refinery = Keep("Refinery.xlsx");
    const std::filesystem::path crudes = Keep("Crudes.xlsx");
    {
        BoxAnswerer ok(QMessageBox::Ok);
        Run(ID_DATA_ASSISTANT_CRUDES);
        ASSERT_NE(Find<CCrudeView>(), nullptr) << ok.All().toStdString();
    }
    auto* view = Find<CCrudeView>();
    CCrudeBinding& binding = view->Binding();
    EXPECT_EQ(binding.SelectedUnit(), "CD1");
    EXPECT_EQ(CrudeNames(binding), (std::vector<std::string>{"ARL", "KUW"}));
    // Kuwait is held by both assay tables.
    EXPECT_EQ(binding.Crudes()[1]->m_assayTables, "ASSAY1,ASSAY2");

    // The arrow keys move the selection: the next crude, then the next unit
    // with its crudes.
    auto* crudesView = view->findChild<CWizGridView*>(QStringLiteral("crudes"));
    auto* unitsView = view->findChild<CWizGridView*>(QStringLiteral("units"));
    crudesView->setFocus();
    QTest::keyClick(crudesView, Qt::Key_Down);
    // The selection is given time to follow the key, because the grid's change may reach the
    // binding through the event loop and not within the key click.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return binding.m_nSelCrude == 1; }, 2000));
    unitsView->setFocus();
    QTest::keyClick(unitsView, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return binding.SelectedUnit() == "CD2"; }, 2000));
    EXPECT_EQ(CrudeNames(binding), (std::vector<std::string>{"KUW", "BRN"}));

    // Add Crudes offers per assay table what CD2 does not run yet; a crude
    // ticked in each table.
    {
        CrudeTicker tick(
            {{QStringLiteral("ASSAY1"), {QStringLiteral("ARH")}}, {QStringLiteral("ASSAY2"), {QStringLiteral("NSS")}}});
        Press(view, 15176);
        // CD2 already runs KUW and BRN. What remains is ARH and ARL from the first table and NSS
        // from the second, although KUW is held by both tables.
        EXPECT_EQ(tick.offered[QStringLiteral("ASSAY1")], (QStringList{"ARH", "ARL"}));
        EXPECT_EQ(tick.offered[QStringLiteral("ASSAY2")], (QStringList{"NSS"}));
    }
    ASSERT_EQ(CrudeNames(binding), (std::vector<std::string>{"KUW", "BRN", "ARH", "NSS"}));
    // The added crudes go to the end in table order, and the last one becomes the selection, so
    // the cost typed next belongs to NSS.
    EXPECT_EQ(binding.Crudes()[static_cast<size_t>(binding.m_nSelCrude)]->m_name.GetText(), "NSS");
    // The new crude's cost in the default row of its purchases.
    view->PurchasesGrid().CommitText(0, 1, "55");
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // Just NSS was given a cost, so just NSS gets a purchase row; ARH is added to the crude unit
    // without one.
    EXPECT_EQ(ChangedCells(refinery, m_folder / "Refinery.xlsx", "BUY"), "A4=NSS B4=NSS C4=55\n");
    // Both crudes get a row whose name is EST plus the crude code, with 1 in column D. No other
    // cell of the two rows is filled.
    EXPECT_EQ(ChangedCells(crudes, m_folder / "Crudes.xlsx", "CRDDISTL"),
              "A5=ESTARH A6=ESTNSS B5=ARH B6=NSS D5=1 D6=1\n");
    for (const char* sheet : {"SELL", "CAPS"})
        EXPECT_EQ(ChangedCells(refinery, m_folder / "Refinery.xlsx", sheet), "\n") << sheet;
    for (const char* sheet : {"ASSAYLIB", "ASSAY1", "ASSAY2", "CRDCUTS"})
        EXPECT_EQ(ChangedCells(crudes, m_folder / "Crudes.xlsx", sheet), "\n") << sheet;
}
} // namespace

namespace
{
TEST_F(AnalysisWindowTest, GlobalDemandOpensOnTheExampleAndBuildsFromThePlantsSales)
{
    // The example's plants buy nothing of their own: both windows open.
    Start("Global", {"NorthPlant", "SouthPlant"});
    ASSERT_TRUE(m_frame);
    {
        BoxAnswerer ok(QMessageBox::Ok);
        Run(ID_DATA_ASSISTANT_GLOBAL_DEMAND);
        ASSERT_NE(Find<CGlobalSDView>(), nullptr) << ok.All().toStdString();
    }
    auto* view = Find<CGlobalSDView>();
    ASSERT_TRUE(view->IsDemandView());
    EXPECT_EQ(view->findChild<QListWidget*>(QStringLiteral("id15159"))->count(), 2); // the markets
    EXPECT_EQ(view->Binding(1).RecordCount(), 4);
    // Build: the plants' own markets rebuilt from their SELL rows, the
    // other markets kept, a default allocation per plant.
    Press(view, 15182);
    std::vector<std::string> demand, allocation;
    for (int i = 0; i < view->Binding(1).RecordCount(); ++i)
        demand.emplace_back(view->Binding(1).Rows().GetAt(i)->m_code.GetText().GetString());
    for (int i = 0; i < view->Binding(0).RecordCount(); ++i)
        allocation.emplace_back(view->Binding(0).Rows().GetAt(i)->m_code.GetText().GetString());
    // Eight records where the example began with four. They are read from the binding and not from
    // the grid, so the order checked is that of the records.
    EXPECT_EQ(demand, (std::vector<std::string>{"GSLA", "GSLB", "DSLA", "DSLB", "LPGN", "RESN", "NAPS", "LPGS"}));
    EXPECT_EQ(allocation, (std::vector<std::string>{"GSLAN", "GSLAS", "DSLAN", "DSLAS", "...BS", "...BD", "GSS",
                                                    "...NN", "...SS"}));
    // Verify names the first problem and nothing is written.
    const std::filesystem::path before = Keep("Global.xlsx");
    {
        BoxAnswerer ok(QMessageBox::Ok);
        EXPECT_FALSE(view->Verify());
        // Verify stops at the first problem: one box appears, however many problems the tables
        // hold.
        EXPECT_EQ(ok.texts.size(), 1) << ok.All().toStdString();
    }
    Press(view, 2);
    ASSERT_TRUE(WaitAllClosed());
    EXPECT_TRUE(Bytes(m_folder / "Global.xlsx") == Bytes(before));
}
} // namespace

namespace
{
// The company's crude maximum typed as 120 in Global Supply and saved: the
// example's next run reaches the optimum glpsol gives its MathProg twin
// with the same supply.
TEST_F(AnalysisWindowTest, GlobalSupplyChangeRunsToTheTwinsOptimum)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    Start("Global", {"NorthPlant", "SouthPlant"});
    ASSERT_TRUE(m_frame);
    const std::filesystem::path before = Keep("Global.xlsx");
    {
        BoxAnswerer ok(QMessageBox::Ok);
        Run(ID_DATA_ASSISTANT_GLOBAL_SUPPLY);
        ASSERT_NE(Find<CGlobalSDView>(), nullptr) << ok.All().toStdString();
    }
    auto* view = Find<CGlobalSDView>();
    ASSERT_EQ(GridColumn(view, 0, GDC_CODE), (std::vector<std::string>{"ANS"}));
    // The value goes in through the grid's view and not straight into the record, so the path from
    // the cell to the saved workbook is part of the test.
    TypeIntoCell(*view->GridView(0), 0, GDC_MAX, QStringLiteral("120"));
    {
        BoxAnswerer yes;
        Press(view, 15111);
        ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    }
    // One cell differs: the new maximum in GSUPPLY. The plants' SUPPLY rows stay as they were, so
    // a change in the optimum comes from this limit.
    EXPECT_EQ(ChangedCells(before, m_folder / "Global.xlsx", "GSUPPLY"), "D2=120\n");
    EXPECT_EQ(ChangedCells(before, m_folder / "Global.xlsx", "SUPPLY"), "\n");

    const std::filesystem::path data = m_home.path() / "supply.dat";
    // Gives the MathProg model the same maximum of 120 that was typed in the window. The temporary
    // stream closes with the statement, so the file is complete when glpsol reads it.
    std::ofstream(data) << "data;\nparam crudemax := 120;\nend;\n";
    const std::string twin = Output("glpsol -m '" + testsupport::TestDataFile("global/global.mod").string() + "' -d '" +
                                    data.string() + "' 2>&1");
    const size_t at = twin.find("\nobjective ");
    ASSERT_NE(at, std::string::npos) << twin;
    // The text searched for is 11 characters long: a line break, nine letters and a blank. So at +
    // 11 is the first character of the number.
    const double expected = std::atof(twin.c_str() + at + 11);
    EXPECT_NEAR(RunCaseOneObjective(m_folder), expected, 1e-6 * std::fabs(expected));
}
} // namespace

namespace
{
// A global workbook locked by another program (before the window opens or
// after), without write bits, or whose write fails just before it replaces
// the file: Save is refused or fails,
// the window stays with the typed value and the workbook keeps its bytes.
TEST_F(AnalysisWindowTest, GlobalSupplyRefusedOrFailedSaveKeepsTheWindowAndTheBytes)
{
    // The flags say what stands in the way of the save and when. The title tells whether the
    // window opened as read-only, and saveText is a part of the message that Save must show.
    struct Case
    {
        const char* name;
        bool lockFile;
        bool readOnlyFile;
        bool failingWrite;
        bool lockedAfterOpening;
        const char* title;
        const char* saveText;
    };
    // The first two obstacles exist before the window opens, so it opens as read-only. The last
    // two arise once it is open, so its title is the normal one and the failure appears at the
    // save.
    const Case cases[] = {
        {"lock file", true, false, false, false, "Global Supply & Demand Data Assistant - Read Only", "CAN NOT"},
        // No write permission bit: read-only also for root, who may write anyway.
        {"read-only file", false, true, false, false, "Global Supply & Demand Data Assistant - Read Only",
         "Read Only or Combined"},
        {"failing write", false, false, true, false, "Global Supply & Demand Data Assistant", "Update Failed."},
        {"locked after opening", false, false, false, true, "Global Supply & Demand Data Assistant", "Update Failed."},
    };
    Start("Global", {"NorthPlant", "SouthPlant"});
    ASSERT_TRUE(m_frame);
    const std::filesystem::path book = m_folder / "Global.xlsx";
    // The name LibreOffice gives its lock file: the workbook's name between ".~lock." and "#", in
    // the same folder.
    const std::filesystem::path lock = m_folder / ".~lock.Global.xlsx#";
    const std::filesystem::perms permissions = std::filesystem::status(book).permissions();
    // Permissions and bytes are read once, before the first case. Each round must leave the
    // workbook with these bytes, so the cases can follow one another on the same copy.
    const std::string bytes = Bytes(book);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.lockFile)
            std::ofstream(lock) << ",someone,host,01.01.2026 10:00,file:///home/someone/.config/libreoffice/4;";
        if (c.readOnlyFile)
            std::filesystem::permissions(book,
                                         std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        // Held by pointer so that it can be destroyed in the middle of the round. If it were still
        // running at Cancel, it would compete with the answerer that has to press Don't Save.
        auto yes = std::make_unique<BoxAnswerer>();
        Run(ID_DATA_ASSISTANT_GLOBAL_SUPPLY);
        auto* view = Find<CGlobalSDView>();
        ASSERT_NE(view, nullptr) << yes->All().toStdString();
        EXPECT_EQ(Frames().front()->windowTitle(), QString::fromLatin1(c.title));
        TypeIntoCell(*view->GridView(0), 0, GDC_MAX, QStringLiteral("120"));
        // Messages shown while opening are dropped, so the expected text has to come from the save
        // itself.
        yes->texts.clear();
        if (c.lockedAfterOpening)
            std::ofstream(lock) << ",someone,host,01.01.2026 10:00,file:///home/someone/.config/libreoffice/4;";
        // The switch is global to the process. It is turned off right after the save, before the
        // checks that could end the test early, so that later writes do not fail as well.
        SetAtomicWriteFailureForTesting(c.failingWrite);
        Press(view, 15111);
        QTest::qWait(100);
        SetAtomicWriteFailureForTesting(false);
        EXPECT_EQ(Find<CGlobalSDView>(), view) << "the window stays open";
        EXPECT_TRUE(yes->All().contains(QString::fromLatin1(c.saveText))) << yes->All().toStdString();
        if (c.failingWrite || c.lockedAfterOpening)
        {
            EXPECT_TRUE(yes->All().contains(QStringLiteral("gsupply["), Qt::CaseInsensitive) &&
                        yes->All().contains(QStringLiteral("global.xlsx]"), Qt::CaseInsensitive))
                << "the writer names sheet and file: " << yes->All().toStdString();
        }
        EXPECT_EQ(view->Grid(0).GetCellValue(0, GDC_MAX), 120.0) << "the typed value stays";
        EXPECT_TRUE(Bytes(book) == bytes);
        // The value the save could not write is still unsaved: Cancel asks
        // (a read-only assistant asks nothing).
        yes.reset();
        ButtonTextAnswerer dontSave({QStringLiteral("Don't Save")});
        Press(view, 2);
        ASSERT_TRUE(WaitAllClosed());
        // Clears the obstacle for the next case. Removing a lock file that does not exist is no
        // error, so this also serves the cases without one.
        std::filesystem::remove(lock);
        std::filesystem::permissions(book, permissions);
    }
}
} // namespace

namespace
{
// The global example before it has supply or demand tables (its plants with
// purchases of their own, its workbooks of the newer kind): Build and Add
// make them, and the first Save creates them through the format dialog and
// lists them in the model file.
TEST_F(AnalysisWindowTest, GlobalSupplyFirstSaveCreatesTheTables)
{
    const char* const kMade[] = {"GSUPPLY", "SUPPLY", "DEMAND", "DEMALLOC"};
    Start("Global", {"NorthPlant", "SouthPlant"},
          [this, &kMade](const std::filesystem::path& folder)
          {
              AddPlantPurchases(m_home.path());
              const std::string book = (folder / "Global.xlsx").string();
              ASSERT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; b = openpyxl.load_workbook('" + book +
                               "'); [b.remove(b[s]) for s in ('GSUPPLY', 'SUPPLY', 'DEMAND', 'DEMALLOC')]; b.save('" +
                               book + "')\" 2>&1"),
                        "");
              CQuorModelFile file;
              ASSERT_TRUE(file.LoadFromDirectory("Global", folder.string().c_str()));
              // Takes the four tables out of the model file too, ignoring case in their names.
              // After a deletion the index steps back, because the next entry has moved into the
              // freed place and would otherwise be skipped.
              for (const char* table : kMade)
                  for (int i = 0; i < file.m_tables.GetSize(); ++i)
                      if (file.m_tables.GetAt(i)->m_strName.CompareNoCase(table) == 0)
                          file.m_tables.DeleteAt(i--);
              file.m_settings.m_ModelExt.SetValue("Xlsx");
              file.m_strWorkbookExt = "Xlsx";
              ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
          });
    ASSERT_TRUE(m_frame);
    {
        BoxAnswerer ok(QMessageBox::Ok);
        Run(ID_DATA_ASSISTANT_GLOBAL_SUPPLY);
        ASSERT_NE(Find<CGlobalSDView>(), nullptr) << ok.All().toStdString();
    }
    auto* view = Find<CGlobalSDView>();
    // With the tables gone both record lists are empty, so the rows checked after this come from
    // Build and Add.
    EXPECT_EQ(view->Binding(0).RecordCount(), 0);
    EXPECT_EQ(view->Binding(1).RecordCount(), 0);
    Press(view, 15182);
    EXPECT_EQ(GridColumn(view, 1, GDC_CODE), (std::vector<std::string>{"ANSN", "ANSS", "BRNS"}));
    for (const char* tag : {"ANS", "BRN"})
    {
        MaterialChooser choose(QString::fromLatin1(tag));
        Press(view, 15142);
    }
    EXPECT_EQ(GridColumn(view, 0, GDC_CODE), (std::vector<std::string>{"ANS", "BRN"}));

    // Every format dialog answered with its preselected format.
    QStringList formats;
    // The timer is declared after the list its lambda refers to and so is destroyed first; no tick
    // can reach a list that is gone. It keeps running because the save may open the dialog more
    // than once.
    QTimer formatAnswers;
    formatAnswers.setInterval(20);
    QObject::connect(&formatAnswers, &QTimer::timeout,
                     [&formats]()
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || modal->objectName() != QStringLiteral("id15188"))
                             return;
                         formats << modal->windowTitle();
                         modal->findChild<QPushButton*>(QStringLiteral("id1"))->click();
                     });
    formatAnswers.start();
    {
        BoxAnswerer yes;
        Press(view, 15111);
        ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    }
    // At least one format dialog must have appeared; without it the save would not have gone
    // through the creation of new tables.
    EXPECT_FALSE(formats.isEmpty());
    CQuorModelFile file;
    ASSERT_TRUE(file.LoadFromDirectory("Global", m_folder.string().c_str()));
    std::string listed;
    for (const char* table : kMade)
    {
        CStringArray paths, parts;
        // A table counts when the model file gives it exactly one source, so a table listed twice
        // would be missing from the text just like one that is not listed.
        if (file.GetTableSources(table, paths, parts) && paths.GetSize() == 1)
        {
            // The model file keeps the path in its own form (either separator, any case).
            CString name = paths.GetAt(0);
            // Keeps what follows the last separator of either kind. ReverseFind gives -1 when
            // there is none, so a bare file name starts at 0 and is kept whole.
            name = name.Mid(std::max(name.ReverseFind('\\'), name.ReverseFind('/')) + 1);
            name.MakeUpper();
            listed += std::string(table) + "=" + name.GetString() + " ";
        }
    }
    // The demand tables have no rows to write: they are not made.
    EXPECT_EQ(listed, "GSUPPLY=GSUPPLY.XLSX SUPPLY=SUPPLY.XLSX ") << formats.join(QStringLiteral(", ")).toStdString();
    // The new workbooks are opened separately, one per table. Rows with an empty first cell or
    // with a star in front are skipped, so that just the data rows are compared.
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl\nfor s in ('GSUPPLY', 'SUPPLY'):\n b = "
                     "openpyxl.load_workbook('" +
                     m_folder.string() +
                     "/' + s + '.Xlsx')\n [print(s, r[:2]) for r in b[s].iter_rows(min_row=2, values_only=True) if "
                     "r[0] and not str(r[0]).startswith('*')]\""),
              "GSUPPLY ('ANS', 'Alaska crude')\nGSUPPLY ('BRN', 'Brent crude')\nSUPPLY ('ANSN', 'Alaska crude')\n"
              "SUPPLY ('ANSS', 'Alaska crude')\nSUPPLY ('BRNS', 'Brent crude')\n");
}
} // namespace
