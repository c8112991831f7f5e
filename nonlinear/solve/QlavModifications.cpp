// The case's changes to the loaded nonlinear problem: "modify.dat", the
// matrix update file the engine's case entry writes for the LP solvers, is
// applied by row and column name. Every change first records the value it
// replaces, so that the next case can put the base problem back.
#include "formats/FixedFields.h"
#include "formats/ModifyFile.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "lib/nlmodel/QvtText.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// Replays the recorded old values into the problem. Without a problem there is nothing to put them
// into, so the records are dropped and cannot reach a problem loaded later.
void CQlav::RollbackModifications(int traceLevel, std::ostream& log)
{
    if (m_pProblem != nullptr)
        m_ModifyRecords.Rollback(*m_pProblem, traceLevel, log);
    else
        m_ModifyRecords.Forget();
}

// Reads the update file completely, takes back the previous case's changes and then applies the
// new ones by name. Each path returns 0, so a caller learns of a damaged file from the log and not
// from the result.
int CQlav::ApplyCaseModifications(std::ostream& log)
{
    if (m_pModel == nullptr || m_pProblem == nullptr)
        return 0;
    // The engine's update file, found whatever the case of its name.
    CString actual;
    if (!FindFileInFolder(m_pModel->GetModelDirectory(), runfiles::kModify, actual))
        return 0;
    const CString path = MakeAbsolutePath(m_pModel->GetModelDirectory(), actual);
    std::vector<ModifyRecord> records;
    CString error;
    // Tells a file that has gone since it was found from one that cannot be understood: the first
    // counts as no modifications and is passed over silently, the second is logged.
    bool missing = false;
    if (!ReadModifyFile(path, records, error, &missing))
    {
        if (missing)
            return 0;
        // A damaged file changes nothing: the case is solved on the problem
        // as it stands, and the log says why.
        log << "\n\n\nMaking VENK modifications for " << m_strLogName.GetString() << "\n"
            << "  The case modifications were not applied: " << error.GetString() << "\n";
        return 0;
    }
    log << "\n\n\nMaking VENK modifications for " << m_strLogName.GetString() << "\n";
    const int trace = m_pModel->m_settings.m_QLAV_TraceLevel.GetValue();
    // Must come before Apply, which records the values it replaces. With a base value of 10, a
    // first case of 12 and a second of 15, going back to 10 first makes 10 the recorded value;
    // otherwise 12 would be taken for the base.
    RollbackModifications(trace, log);
    std::vector<CQVTChange> changes;
    // The braces fill CQVTChange by position, so the order value, row name, column name, row,
    // column has to follow its declaration.
    for (const ModifyRecord& r : records)
        changes.push_back({r.value, r.rowName.str(), r.columnName.str(), r.row, r.column});
    m_ModifyRecords.Apply(*m_pProblem, changes, trace, log);
    return 0;
}

namespace
{

// One line of "SxUpdates.Txt".
struct SxUpdate
{
    bool bound = false; // a BOUNDS line, else a COLUMNS line
    std::string type;   // "LO", "UP" or another, as it stands
    std::string column;
    std::string row;
    double value = 0;
};

// The offset counts from 0 and LineColumns is given from + 1, so offset 4 with length 8 asks for
// columns 5 to 12. Trailing blanks are cut so that padded names match the problem's names.
std::string Field(const std::string& line, std::size_t from, std::size_t length)
{
    return std::string(formats::TrimRightBlanks(formats::LineColumns(line, from + 1, length)));
}

} // namespace

// Applies scheduling updates straight to the loaded problem, without recording the old values, so
// RollbackModifications does not undo them. Returns 1 when there is no model, problem or file, and
// 0 once a file was found, even if a bad line kept it from being applied.
int CQlav::ApplySxUpdates(bool keep, std::ostream& log)
{
    if (m_pModel == nullptr || m_pProblem == nullptr)
        return 1;
    const CString path = JoinPath(m_pModel->GetModelDirectory(), "SxUpdates.Txt");
    const CString oldPath = JoinPath(m_pModel->GetModelDirectory(), "SxUpdates.Old");
    const std::filesystem::path file(PathToUtf8(path)), oldFile(PathToUtf8(oldPath));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return 1;
    // Binary mode leaves carriage returns in the text on every platform; they are cut by hand
    // below, so that the section names and line lengths come out alike.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        ShowWarning("The scheduling updates file " + path + " cannot be read");
    else
    {
        log << "\n\n\nReading " << path.GetString() << "\n";
        // The whole file is read first: a damaged line leaves the problem as
        // it was.
        std::vector<SxUpdate> updates;
        // Lines ahead of the first section name are read as bounds.
        bool columns = false;
        std::string line;
        // Counts blank lines and section names too, so the number in the message is the line's
        // real place in the file.
        for (int lineNo = 1; std::getline(in, line); ++lineNo)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            if (line == "BOUNDS" || line == "COLUMNS")
            {
                columns = line == "COLUMNS";
                continue;
            }
            // Whatever follows this line is ignored.
            if (line == "ENDATA")
                break;
            SxUpdate u;
            u.bound = !columns;
            u.type = line.size() >= 3 ? line.substr(1, 2) : std::string();
            // The two sections share one layout but use it differently: a COLUMNS line has the
            // column at offset 4 and the row at 14, a BOUNDS line has its type at offset 1 and the
            // column at 14. The value starts at offset 24 in both.
            u.column = Field(line, columns ? 4 : 14, 8);
            u.row = columns ? Field(line, 14, 8) : std::string();
            std::string number = line.size() > 24 ? line.substr(24) : std::string();
            // An all-blank value becomes empty here: the first erase removes everything, and the
            // second then starts at position 0.
            number.erase(0, number.find_first_not_of(' '));
            number.erase(number.find_last_not_of(' ') + 1);
            // The value field must reach its full ten places, offsets 24 to 33. A value of 125.5
            // that ends the line at offset 28 is refused even though it would parse.
            const bool shortLine = line.size() < 34;
            if (shortLine || !ParseQvtNumber(number, u.value))
            {
                CString where;
                where.Format("%s(%d): %s; nothing of the file was applied", path.GetString(), lineNo,
                             shortLine ? "the line is shorter than its fields" : "the value is not a number");
                log << "Incorrectly formatted simulator " << path.GetString() << " input file line:\n\n"
                    << line << "\n"
                    << where.GetString() << "\n";
                ShowWarning("Incorrectly formatted simulator " + path + " input file line:\n\n" +
                            CString(line.c_str()) + "\n\n" + where);
                return 0;
            }
            // Dropped without a message, but only after the line has passed the format checks.
            if (u.bound && u.column == "RHS1")
                continue;
            updates.push_back(u);
        }
        // Above 0 logs the old and new values of a change; above 1 also logs each update before it
        // is tried.
        const int trace = m_pModel->m_settings.m_QLAV_TraceLevel.GetValue();
        CQVTModelData& data = m_pProblem->GetModelData();
        // Updates run in file order, so the last one for the same bound or coefficient stands.
        for (const SxUpdate& u : updates)
        {
            CQVTColumn* column = data.FindColumn(u.column);
            if (!u.bound)
            {
                if (trace > 1)
                    log << " Updating equation " << u.row << " column " << u.column << " value " << u.value << "\n";
                // Each lookup depends on the one before, so the chain below names the first thing
                // missing. A coefficient that is not already in the matrix is reported and not
                // added.
                CQVTRow* row = column != nullptr ? data.FindRow(u.row) : nullptr;
                CQVTTerm* term = row != nullptr ? data.FindCoefficient(row->GetIndex(), column->GetIndex()) : nullptr;
                if (column == nullptr)
                    log << "*** Warning. Coefficient column " << u.column << " missing\n";
                else if (row == nullptr)
                    log << "*** Warning. Coefficient equation " << u.row << " missing\n";
                else if (term == nullptr)
                    log << "*** Warning. Nonzero equation " << u.row << " column " << u.column << " missing\n";
                else
                {
                    if (trace > 0)
                        log << " Updating coefficent for equation " << u.row << " column " << u.column << " "
                            << term->m_dCoef << " --> " << u.value << "\n";
                    term->m_dCoef = u.value;
                }
                continue;
            }
            if (trace > 1)
                log << " Updating " << u.type << " column " << u.column << " value " << u.value << "\n";
            if (column == nullptr)
            {
                log << "*** Warning. Coefficient column " << u.column << " missing\n";
                continue;
            }
            if (u.type != "LO" && u.type != "UP")
            {
                log << "*** Warning. Skipping " << u.type << " column " << u.column << " value " << u.value << "\n";
                continue;
            }
            // Taken by reference so that one comparison and one assignment serve both sides; the
            // column has to be checked for null before this.
            double& bound = u.type == "LO" ? column->m_dLower : column->m_dUpper;
            if (bound == u.value)
                continue;
            if (trace > 0)
                log << " Updating " << u.type << " column " << u.column << " " << bound << " --> " << u.value << "\n";
            bound = u.value;
        }
    }
    // Closed before the move, since Windows does not normally let an open file be renamed.
    in.close();
    std::filesystem::remove(oldFile, ec);
    std::string error;
    // Moves the file just read to the old name, so the next call finds no updates until a new file
    // arrives.
    if (keep)
        MoveFileReplacing(file.string(), oldFile.string(), error);
    return 0;
}
