// The case queries of the report sections, kept between runs. A section's
// query is made from the program's own stored queries and results schema
// alone (BuildCaseReportQuery): the stored queries' texts made, their column
// lists and joins read word by word, some 300 K instructions a section. The
// queries a run made are kept in the user's cache folder, in a file named by
// the build id of the program that made them, and read back (checked whole)
// by the next run of the same program instead of being made again. A file
// that is cut short, changed or of another program is not read: the queries
// are made, and kept again.
#pragma once

#include "reports/generator/ReportQueries.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What a section's query is made from (BuildCaseReportQuery's arguments).
struct CCaseQueryKey
{
    CString name;
    CString orderColumn;
    std::vector<CString> columns;
    bool operator<(const CCaseQueryKey& other) const;
};
using CCaseQueryMap = std::map<CCaseQueryKey, CCaseQuery>;

// The kept file's bytes for `queries`, made by the program `code` (a build
// id). A query with parameter values of its own is left out.
std::string KeptCaseQueriesText(const CCaseQueryMap& queries, const std::string& code);
// The queries of such bytes, added to `queries`; false, nothing added, when
// the bytes are not whole, not of the program `code`, or changed.
bool ReadKeptCaseQueries(std::string_view bytes, const std::string& code, CCaseQueryMap& queries);

class CKeptCaseQueries
{
public:
    // Kept in `folder` for the program `code`; with either empty nothing is
    // kept, and each query is made once a process.
    CKeptCaseQueries(std::string folder, std::string code);

    // The query of a section: read back from the kept file at the first
    // ask, else made (and kept at the next Keep).
    const CCaseQuery& Get(const CString& name, const CString& orderColumn, const std::vector<CString>& columns);
    // Writes the kept file when queries were made since it was read or
    // written. A failed write leaves the file as it was.
    void Keep();
    // How many queries were made rather than read back.
    std::size_t Made() const;

    // The process's: kept in the results tables' cache folder for this program.
    static CKeptCaseQueries& Process();

private:
    void ReadOnce();

    mutable std::mutex m_mutex;
    std::string m_folder;
    std::string m_path;
    std::string m_code;
    bool m_read = false;
    bool m_changed = false;
    std::size_t m_made = 0;
    CCaseQueryMap m_queries;
};
