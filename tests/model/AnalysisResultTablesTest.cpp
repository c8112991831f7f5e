// Setting aside the analysis result tables of models saved by older versions.
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "model/AnalysisResultTables.h"
#include "model/QuorModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A results database holding table names only; records the changes.
class CTableNamesDb : public CUnavailableResultsDatabase
{
public:
    // Both vectors are kept by reference, so whoever makes the database must keep them alive as
    // long as it is in use.
    CTableNamesDb(std::vector<std::string>& tables, std::vector<std::string>& log, bool failRename)
        : m_tables(tables), m_log(log), m_failRename(failRename)
    {
    }
    BOOL IsAvailable() override { return TRUE; }
    // The names are appended to what the caller passes in, and the full database path goes into
    // the log, so that a test can check which file was asked for.
    BOOL ListTables(const CString& database, std::vector<CString>& tables) override
    {
        m_log.push_back("list " + database.str());
        for (const std::string& t : m_tables)
            tables.push_back(CString(t.c_str()));
        return TRUE;
    }
    BOOL DropTables(const CString&, const std::vector<CString>& tables) override
    {
        // Names are matched exactly. A name that is not in the list is still logged but changes
        // nothing.
        for (const CString& t : tables)
        {
            m_log.push_back("drop " + t.str());
            m_tables.erase(std::remove(m_tables.begin(), m_tables.end(), t.str()), m_tables.end());
        }
        return TRUE;
    }
    BOOL RenameTable(const CString&, const CString& oldName, const CString& newName) override
    {
        // The attempt is logged before the failure switch is looked at, so a refused rename shows
        // in the log while the list stays as it was.
        m_log.push_back("rename " + oldName.str() + " " + newName.str());
        if (m_failRename)
            return FALSE;
        // The new name takes the old one's position, and the test compares the lists in order:
        // dropping PrParaObjOld and renaming PrParaObj puts PrParaObjOld first.
        std::replace(m_tables.begin(), m_tables.end(), oldName.str(), newName.str());
        return TRUE;
    }

private:
    std::vector<std::string>& m_tables;
    std::vector<std::string>& m_log;
    bool m_failRename;
};

} // namespace

TEST(AnalysisResultTables, VersionComparison)
{
    struct Case
    {
        const char* version;
        BOOL atMost1712;
    };
    // Parts are weighed from the left: 16.9 passes because 16 is below 17, although 9 is above 1,
    // and 17.10.0 fails because 10 is above 1. A bare 17 passes, while a version that is empty or
    // starts with a letter is not at most anything.
    for (const Case& c : {Case{"17.1.2", TRUE}, Case{"17.1.3", FALSE}, Case{"16.9", TRUE}, Case{"17", TRUE},
                          Case{"17.10.0", FALSE}, Case{"18.2.0", FALSE}, Case{"", FALSE}, Case{"x17", FALSE}})
        EXPECT_EQ(IsVersionAtMost(CString(c.version), 17, 1, 2), c.atMost1712) << c.version;
}

TEST(AnalysisResultTables, OlderModelsSetTheirTablesAside)
{
    struct Case
    {
        const char* version;
        bool failRename;
        std::vector<std::string> before, after;
    };
    const std::vector<Case> cases = {
        // Up to 17.1.2: all four (an earlier Old copy replaced; a missing table leaves its Old copy).
        {"17.1.2",
         false,
         {"PrParaObj", "PrParaObjOld", "PrDisplayResult", "PrParaResultOld", "Other"},
         {"PrParaObjOld", "PrDisplayResultOld", "PrParaResultOld", "Other"}},
        // Up to 17.1.6: only PrDisplayResult.
        {"17.1.5", false, {"PrParaObj", "PrDisplayResult"}, {"PrParaObj", "PrDisplayResultOld"}},
        // Later versions: nothing.
        {"17.1.7", false, {"PrParaObj", "PrDisplayResult"}, {"PrParaObj", "PrDisplayResult"}},
        // A failed rename keeps the table.
        {"17.1.5", true, {"PrDisplayResult"}, {"PrDisplayResult"}},
    };
    for (const Case& c : cases)
    {
        // The database changes this copy, so the case table keeps its starting state.
        std::vector<std::string> tables = c.before, log;
        Services::Get().SetResultsDb(std::make_unique<CTableNamesDb>(tables, log, c.failRename));
        CQuorModelFile model;
        model.m_strVersion = c.version;
        model.SetModelDirectory("/models/Refinery");
        UpgradeAnalysisResultTables(model);
        // The database refers to the tables and log of this round, so it is taken out of the
        // services before they go out of scope.
        Services::Get().SetResultsDb(nullptr);
        EXPECT_EQ(tables, c.after) << c.version;
        // A version that needs no change may leave the log empty. Otherwise the first entry must
        // be the listing, so nothing is dropped or renamed before the tables are known.
        if (!log.empty())
        {
            EXPECT_EQ(log.front().rfind("list /models/Refinery", 0), 0u) << log.front();
            // Results.Mdb has 11 characters, so this compares the end of the logged path.
            EXPECT_EQ(log.front().substr(log.front().size() - 11), "Results.Mdb") << log.front();
        }
    }
}
