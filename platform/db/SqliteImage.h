// A whole SQLite database as the bytes of its file, held in memory: made
// from statements, and checked before its bytes are written anywhere.
#pragma once

#include "platform/afx/String.h"
#include "platform/db/DbValue.h"

#include <string>
#include <vector>

// One entry of a database's catalogue (sqlite_master), as stored.
struct CSqliteCatalogueEntry
{
    CString type; // "table", "index", "view" or "trigger"
    CString name;
    CString sql;
};

// An entry of a catalogue as the library stores it: its place among the
// entries (its rowid) and its row's values, texts in UTF-8.
struct CSqliteCatalogueRow
{
    long long rowid = 0;
    std::string type;
    std::string name;
    std::string tableName;
    long long rootPage = 0;
    std::string sql;
};

// Runs the statements in one transaction on a new database in memory and
// answers the bytes of that database's file; empty, with the reason, when a
// statement fails.
std::string MakeSqliteImage(const std::vector<CString>& statements, CString& strError);

// The same, the database checked as ReadEmptySqliteImage checks an image
// (empty when it fails) and its catalogue answered, both on the connection
// that made it: reading the bytes back would parse every entry again.
std::string MakeSqliteImage(const std::vector<CString>& statements, std::vector<CSqliteCatalogueEntry>& catalogue,
                            CString& strError);

// The same with the views set aside: the image is made from every
// statement, then the views' entries are taken out of its catalogue, their
// places left free, and answered in `views` in their order. The image's
// schema version is that of the whole less the one change by which
// CDbConnection::AddUnparsedCatalogueRows moves it: a file made from the
// image, the views written back that way, stands as the whole image would.
std::string MakeSqliteImage(const std::vector<CString>& statements, std::vector<CSqliteCatalogueEntry>& catalogue,
                            std::vector<CSqliteCatalogueRow>& views, CString& strError);

// Rows one table of an image holds from its making, inserted in their order
// once the image's statements ran, each value bound as a prepared
// statement of the program binds it.
struct CSqliteImageRows
{
    CString table;
    std::vector<CString> columns;
    std::vector<std::vector<CDbValue>> rows;
};

// The same with rows in some of its tables: the check then takes each of
// those tables as holding the number of rows given, and every other table
// and index as empty.
std::string MakeSqliteImage(const std::vector<CString>& statements, const std::vector<CSqliteImageRows>& rows,
                            std::vector<CSqliteCatalogueEntry>& catalogue, std::vector<CSqliteCatalogueRow>& views,
                            CString& strError);

// Reads the catalogue of an image (in the order of its entries) after
// checking that it is a whole database in the rollback journal's mode whose
// structure is sound and whose tables and indexes hold no rows; false, with
// the reason, for anything else.
bool ReadEmptySqliteImage(const std::string& image, std::vector<CSqliteCatalogueEntry>& catalogue, CString& strError);
