// The results-table writer: the results databases of a run (one per model,
// and the run-log database) and the tables in them. Every result record is
// written through it: open the table, declare its columns, add a row, set
// its values, store it. It also keeps what a run's purges need (the run's
// cases, the cases committed, the solutions that are the model's own).
//
// It knows the run only through IResultsTableOwner: which models there are,
// where their databases lie, the solution id of the run and where a failure
// is reported. Every operation answers TRUE or FALSE and never throws; a
// failure is reported with the operation, the column and the table, sets
// the error flag and is kept as the owner's last error.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/ResultsDatabaseFile.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class CModelSettingValues;
class CQuorModelFile;

// What the writer asks of the run it writes for.
class IResultsTableOwner
{
public:
    virtual ~IResultsTableOwner() = default;
    // The main model (its settings decide purges, indexes and column names);
    // null before one is set.
    virtual CQuorModelFile* MainModel() const = 0;
    // The main or a local model by name (case ignored); null when unknown.
    virtual CQuorModelFile* FindModelFile(const CString& strName) const = 0;
    // The folder below which the models' results databases lie.
    virtual const CString& ResultsBaseDirectory() const = 0;
    // The run-log folder option; empty: the base directory.
    virtual const CString& ResultsLogDirectory() const = 0;
    // The connection text of an ODBC results source; empty: SQLite files.
    virtual const CString& ResultsConnection() const = 0;
    // The solution id the run stores.
    virtual long RunSolutionId() const = 0;
    // The case being written.
    virtual int CurrentCase() const = 0;
    // A refused operation: the text is kept as the last error; shown when asked.
    virtual void ReportTableFailure(const CString& strText, bool bShow) = 0;
    virtual const CString& GetLastError() const = 0;
    virtual void SetLastError(const CString& strError) = 0;
    // The settings the writer goes by for the model (null: the main model);
    // the model's own unless the owner keeps a copy taken for the case.
    virtual const CModelSettingValues& SettingsOf(const CQuorModelFile* pModel) const;
};

class CResultsTableWriter;

// Rows of one table built whole: each value put straight at the place of its
// column, the places found once per table handle (ColumnPlaces, the names a
// list in static storage), and each row built in place among the rows the
// table holds back for its next batch (CResultsTableWriter::BeginBuiltRow),
// without a row of its own to be moved. The values are stored as the
// setters store them (texts as CSetTextValue takes them). Where rows cannot
// be built so (a file that takes rows one by one, rows handed to a server
// store) the values are set by place. A column of the list the table lacks
// is refused, named, when the row sets it, as the setters by name refuse
// it. One row at a time is built in a table; a row begun and not ended goes
// with the builder.
class CWholeRows
{
public:
    template <std::size_t N>
    CWholeRows(CResultsTableWriter& writer, COpenResultsTable* pTable, const char* const (&names)[N])
        : CWholeRows(writer, pTable, names, N)
    {
    }
    // bListKept: the names are a list in static storage, whose places the
    // handle keeps; otherwise they are looked up for this builder alone (the
    // names then live as long as the builder).
    CWholeRows(CResultsTableWriter& writer, COpenResultsTable* pTable, const char* const* names, std::size_t count,
               bool bListKept = true);
    ~CWholeRows();
    CWholeRows(const CWholeRows&) = delete;
    CWholeRows& operator=(const CWholeRows&) = delete;

    // Starts a row, every column null; FALSE (reported) when refused.
    BOOL Begin();
    BOOL Long(std::size_t c, long value);
    BOOL Short(std::size_t c, int value);
    BOOL Double(std::size_t c, double value);
    // At most nMax characters of the text (0: all of it).
    BOOL Text(std::size_t c, const CString& text, int nMax = 0);
    // An OLE date; 0.0 leaves the column null.
    BOOL Date(std::size_t c, double oleDate);
    // Stores the row; FALSE (reported) when refused.
    BOOL End();
    // The table has every column of the list.
    bool Placed() const { return m_bPlaced; }

private:
    BOOL Set(const char* pszOperation, std::size_t c, CDbValue&& value);
    bool HasPlace(std::size_t c) const { return m_at && m_at[c] >= 0; }

    CResultsTableWriter& m_writer;
    COpenResultsTable* m_pTable;
    const char* const* m_names;
    // The places: those the handle keeps for a kept list (its places stay
    // where they are while no column is added), else the builder's own.
    const int* m_at = nullptr;
    std::vector<int> m_ownPlaces;
    bool m_bPlaced = false;
    bool m_bInPlace = false;    // the row is being built in place
    CDbValue* m_pRow = nullptr; // its values while the table has it (m_bRowInPlace)
};

class CResultsTableWriter
{
public:
    explicit CResultsTableWriter(IResultsTableOwner& owner) : m_pOwner(&owner) {}
    // The run or case the writer now writes for (a case written after the
    // run has moved on answers with the values it had).
    void SetOwner(IResultsTableOwner& owner) { m_pOwner = &owner; }
    CResultsTableWriter(const CResultsTableWriter&) = delete;
    CResultsTableWriter& operator=(const CResultsTableWriter&) = delete;

    // --- Tables.

    // Opens the table in the results database of the named model (the main
    // or a local model), creating the database and the table when missing;
    // an empty or unknown model name opens it in the run-log database. With
    // bRefuse nothing is opened. nWasOpen is 1 when the table was already open
    // (the same handle is answered, no longer being defined). Null on failure.
    COpenResultsTable* OpenTable(const CString& strTable, const CString& strModel, BOOL bRefuse, int& nWasOpen);
    COpenResultsTable* OpenTable(const CString& strTable, const CString& strModel);
    // OpenTable(pszTable, the model's name; no model: the run-log database):
    // a table ready for rows that was asked for by this name and model lately
    // (the writers ask for a table row after row) is answered again without
    // a look-up while it stays open in the database OpenOrCreateDatabase
    // gave last.
    COpenResultsTable* OpenModelTable(const char* pszTable, const CQuorModelFile* pModel);
    // Declares a column: adds it to a new table, checks it in an existing one
    // (a missing Double "ShadowPrice" is added; any other missing column fails).
    // A null handle answers TRUE.
    BOOL CDefineDateField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineDoubleField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineLongIntegerField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineShortIntegerField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineMemoField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineTimeField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineTimeStampField(COpenResultsTable* pTable, const CString& strColumn, BOOL bReport = TRUE);
    BOOL CDefineTextField(COpenResultsTable* pTable, const CString& strColumn, int nSize, BOOL bReport = TRUE);
    BOOL CDefineField(COpenResultsTable* pTable, const CString& strColumn, ResultsColumnKind kind, int nSize,
                      BOOL bReport = TRUE);
    // Adds the column to the table even when the table exists.
    BOOL CForceDefineField(COpenResultsTable* pTable, const CString& strColumn, ResultsColumnKind kind,
                           BOOL bReport = TRUE);
    // Ends the declaration: creates a new table (with its key index when
    // CreateIndexes is on) and prepares its one INSERT. A null handle answers TRUE.
    BOOL CEndDefineFields(COpenResultsTable* pTable, BOOL bReport = TRUE);
    // Row building: start, set the columns, store. Null handles answer FALSE.
    BOOL CAddNewRecord(COpenResultsTable* pTable);
    // 0.0 leaves the column null.
    BOOL CSetDateTimeValue(COpenResultsTable* pTable, const CString& strColumn, double oleDate);
    BOOL CSetDoubleValue(COpenResultsTable* pTable, const CString& strColumn, double value);
    BOOL CSetIntegerValue(COpenResultsTable* pTable, const CString& strColumn, long value);
    BOOL CSetShortIntegerValue(COpenResultsTable* pTable, const CString& strColumn, short value);
    // Trailing blanks removed; an empty text sets nothing (TRUE); a text
    // longer than the column is cut to the column's size.
    BOOL CSetTextValue(COpenResultsTable* pTable, const CString& strColumn, const CString& strText);
    // The same with the column named by a C string (the writers' literals), without a copy of the name.
    BOOL CSetDateTimeValue(COpenResultsTable* pTable, const char* pszColumn, double oleDate);
    // The place of the column in the table's rows, its name taken as the
    // setters take it; -1 when the table has none. A writer that sets the
    // same columns row after row looks them up once and sets them by place
    // (the values stored as by name).
    int ColumnIndex(const COpenResultsTable* pTable, const char* pszColumn) const;
    // The places of a list of column names (in static storage: the list is
    // known by its address) as ColumnIndex finds them, looked up at the
    // list's first use on the handle and kept with it until a column is added
    // or the "QR_" prefix setting changes; null for a null handle. The
    // places hold until the next call on the handle or a column added.
    const int* ColumnPlaces(COpenResultsTable* pTable, const char* const* names, std::size_t count) const;
    BOOL CSetIntegerValueAt(COpenResultsTable* pTable, int nColumn, long value);
    BOOL CSetDoubleValueAt(COpenResultsTable* pTable, int nColumn, double value);
    BOOL CSetShortIntegerValueAt(COpenResultsTable* pTable, int nColumn, short value);
    BOOL CSetDateTimeValueAt(COpenResultsTable* pTable, int nColumn, double oleDate);
    BOOL CSetTextValueAt(COpenResultsTable* pTable, int nColumn, const CString& strText);
    BOOL CSetDoubleValue(COpenResultsTable* pTable, const char* pszColumn, double value);
    BOOL CSetIntegerValue(COpenResultsTable* pTable, const char* pszColumn, long value);
    BOOL CSetShortIntegerValue(COpenResultsTable* pTable, const char* pszColumn, short value);
    BOOL CSetTextValue(COpenResultsTable* pTable, const char* pszColumn, const CString& strText);
    BOOL CSetMemoValue(COpenResultsTable* pTable, const CString& strColumn, const CString& strText);
    BOOL CUpdateRecord(COpenResultsTable* pTable);
    // Stores whole rows at once, as CAddNewRecord, the setters and
    // CUpdateRecord store them row by row: `rows` holds them one after the
    // other, a value for each of the table's columns in their order (null
    // where nothing is set); texts are taken as CSetTextValue takes them.
    // The values are moved away (rows is left empty). A null handle answers FALSE.
    BOOL CStoreRows(COpenResultsTable* pTable, std::vector<CDbValue>& rows);
    // A row built in place among the rows the table holds back for its next
    // batch, every value null: false (nothing reported) when the table's rows
    // cannot be built so (a file that takes rows one by one, a server store
    // that is handed them, a record being added or changed), or (reported,
    // bRefused) when the table takes no rows. BuiltRow answers the row's
    // values, one per column, while it is being built (null once the
    // table's rows were dropped); EndBuiltRow stores the row as CUpdateRecord
    // stores one (texts taken as CSetTextValue takes them); DropBuiltRow
    // lets it go.
    bool BeginBuiltRow(COpenResultsTable* pTable, bool& bRefused);
    static CDbValue* BuiltRow(COpenResultsTable* pTable);
    BOOL EndBuiltRow(COpenResultsTable* pTable);
    void DropBuiltRow(COpenResultsTable* pTable);
    // Refuses, reported, a value for a column the table lacks (null: a value
    // of a row no longer being built).
    BOOL RefuseMissingColumn(const char* pszOperation, COpenResultsTable* pTable, const char* pszColumn);
    // Starts changing the record stored last in the table (its highest row;
    // SQLite results databases only): the record's values are read back, the
    // set calls change them and CUpdateRecord rewrites it. Null handles
    // answer FALSE (ResultsTableEdit.cpp).
    BOOL CEditRecord(COpenResultsTable* pTable);
    // TRUE when the handle, opened under that table name, is still an open
    // table of an open database (handles die when their database closes).
    bool IsTableOpen(const COpenResultsTable* pTable, const CString& strTable) const;

    // --- Databases.

    // The results database of the model by its DatabaseDirectory,
    // DatabaseSharedDir and DatabaseOutputFile settings, below strBase.
    CString GetOutputDatabasePath(const CQuorModelFile* pModel, const CString& strBase) const;
    // The run-log database: QRLOG11.Mdb in the log folder when that exists, else the base directory.
    CString GetLogDatabasePath() const;
    // The open database of the model (null: the main model; bLog: the run-log
    // database), opened or created on first use; null after a reported failure.
    CResultsDatabaseFile* OpenOrCreateDatabase(const CQuorModelFile* pModel, BOOL bLog);
    // The main model's results database when it is open.
    CResultsDatabaseFile* GetOpenDatabase(const CQuorModelFile* pModel = nullptr) const;
    // A new run: tables are made anew where DatabasePurgeOn asks; answers the
    // solution id of the run (NextSolutionId).
    long BeginRun();
    // The solution id of a new run: 1 when DatabasePurgeOn makes the tables
    // anew, else one above the highest stored in PrSolution.
    long NextSolutionId();
    // Commits every open database (the end of a case); FALSE with the last
    // error when one commit failed. The current case then counts as stored.
    BOOL CommitResults();
    // Undoes everything written since the last commit in every database.
    void RollbackResults();
    // Commits and closes every database (the end of the run's output).
    BOOL CloseDatabases();
    // Drops a table of the model's open database; failures are ignored.
    BOOL DeleteTable(const CString& strTable, const CQuorModelFile* pModel = nullptr);
    // The rows of a table of the main model's database go before the table is
    // declared and written again with the same columns: a table this run made
    // (also one a new file's image holds, not opened yet) is emptied in
    // place, any other is dropped (DeleteTable).
    BOOL DeleteTableForRewrite(const CString& strTable);
    // TRUE when the main model's SQLite results file holds the table exactly
    // as declaring these columns (named as CDefineField takes them) and
    // storing these rows would leave a table made anew: the catalogue's
    // entries on it are the table's own statement and the key index these
    // settings make, nothing else, and its rows are these, in order, value by
    // value. A table written whole every run that is so held can be kept.
    // FALSE when the table is open in this run, on any other database or
    // with the rows handed to a server store as well.
    // The rows are asked for only when the file may hold the table.
    bool HoldsTableAsWritten(const CString& strTable, const std::vector<COpenResultsTable::Column>& columns,
                             const std::function<std::vector<std::vector<CDbValue>>()>& rows);
    // The results file was made by this run from an image that holds the
    // table, not opened yet, with rows built from what `sourceKey` names
    // (CResultsFileImage::filled) under these columns (named as CDefineField
    // takes them): the table is taken as it stands and TRUE answered. FALSE
    // otherwise (the caller then writes it).
    bool TakeImageTableAsWritten(const CString& strTable, const std::vector<COpenResultsTable::Column>& columns,
                                 std::uint64_t sourceKey);
    // The SQLite file's catalogue holds the table exactly as these columns
    // (names as stored) would make it now: its statement and the key index
    // these settings give it, nothing else (no other index, no trigger).
    bool CatalogueHoldsTableAsDeclared(CResultsDatabaseFile& db, const CString& strTable,
                                       const std::vector<COpenResultsTable::Column>& columns);
    // A text as CSetTextValue stores it in a column of that size (0: no limit).
    static CDbValue StoredText(const CString& strText, int nSize);
    // The column name as stored: "QR_" in front when AlternateDatabaseCols is on.
    CString MakeFieldName(const CString& strColumn) const;
    // The columns under the field names this writer gives them.
    std::vector<COpenResultsTable::Column> FieldNamed(const std::vector<COpenResultsTable::Column>& columns) const;
    // The settings of the main model (defaults when none is set).
    const CModelSettingValues& Settings() const;
    // The main model's settings declare the results file's tables.
    bool AccessWanted() const;

    // A case's write begins: when another program committed a change to the
    // main model's file since the last look, each table open in it that the
    // file no longer holds with the handle's columns (gone, or made with
    // other columns) is let go, to be looked up and declared again at its
    // next open, and FALSE is answered; TRUE when nothing but this run
    // changed the file, so that the tables it declared there stand as
    // declared. FALSE too without an open SQLite file (a server database's
    // tables are declared every case).
    bool DeclarationsStand();

    // --- Purges.

    // Before a case is written: its case number joins the run's cases, and
    // with OnlyUniqueCasesInTablesOn (DatabasePurgeOn off) the tables already
    // open lose that case's earlier rows.
    void PurgeOpenTablesForCase(int nCase);
    // After a case is written: solution, node and model rows that no PrCase
    // row names any more go (OnlyUniqueCasesInTablesOn, DatabasePurgeOn off).
    void PurgeOrphanedSolutions();

    // Set by every refused operation.
    int m_nErrorFlag = 0;
    // From the end of one run until its first case has been written: tables
    // are dropped and created anew when DatabasePurgeOn is on.
    bool m_bRecreate = true;
    // The run's case numbers (purges).
    std::vector<int> m_runCases;

private:
    BOOL ReportTableFailure(const char* pszOperation, const CString& strColumn, const COpenResultsTable* pTable,
                            const CString& strDetail, BOOL bShow = TRUE);
    // With SQL Server output, the stored record also goes to the server results store.
    BOOL HandToServerStore(COpenResultsTable* pTable);
    // The table's stored records go to the server results store too.
    bool TakenByServerStore(const COpenResultsTable& table) const;
    // A table of the main model's file written anew: the server store's rows
    // of the run's solution in it go too. false (reported) when refused.
    bool ClearServerRows(const CString& strTable);
    BOOL SetValue(const char* pszOperation, COpenResultsTable* pTable, std::string_view column, CDbValue&& value);
    BOOL SetValueAt(const char* pszOperation, COpenResultsTable* pTable, int nColumn, CDbValue&& value);
    // The column's name as stored (trailing blanks gone, "QR_" in front when
    // that setting is on): the name itself, or one made in `made`.
    std::string_view StoredColumnName(std::string_view column, CString& made) const;
    BOOL SetText(const char* pszOperation, COpenResultsTable* pTable, std::string_view column, const CString& strText);
    BOOL UpdateEditedRecord(COpenResultsTable* pTable);
    // The table's declared columns are those of the file's first image (m_pTemplate).
    bool DeclaredAsTemplate(const COpenResultsTable& table) const;
    BOOL PrepareInsert(COpenResultsTable* pTable, CString& strError);
    // The open tables of the file that it no longer holds with their handle's columns are let go.
    void LetGoTablesNotAsHeld(CResultsDatabaseFile& db);
    void PurgeCaseRows(CResultsDatabaseFile& db, const CString& strTable);
    // The solutions the run's model stored in the database in earlier runs
    // (PrModel names it, with its home folder, under the solution's own
    // model id); read once per database and run, before the run purges.
    // bOthers is set when the database also holds solutions of other models.
    const std::vector<long>& OwnSolutions(CResultsDatabaseFile& db, bool& bOthers);
    // DatabasePurgeOn in a database that other models' results share: the
    // table loses the rows of this model's solutions only. FALSE when the
    // table is the model's alone (or its rows cannot be told apart) and
    // is to be made anew as before.
    bool PurgeOwnRowsOnly(CResultsDatabaseFile& db, const CString& strTable);
    // " AND SolutionID IN (...)" over the model's own solutions for a table
    // with a SolutionID column in a shared database; empty otherwise.
    // With bOthersOnly the condition is the opposite: rows of other models' solutions.
    CString OwnSolutionsCondition(CResultsDatabaseFile& db, const CString& strTable, std::vector<CDbValue>& params,
                                  bool bOthersOnly = false);
    bool PurgesCases() const;
    void PurgeOrphanedSolutionRows(CResultsDatabaseFile& db, const CString& strTable);

    IResultsTableOwner* m_pOwner;

    struct OwnSolutionSet
    {
        std::vector<long> ids;
        bool others = false;
    };
    // OwnSolutions by database name; emptied when a run begins.
    std::map<CString, OwnSolutionSet> m_ownSolutions;
    // Cases of this run whose rows were committed: later purges leave them alone.
    std::vector<int> m_committedCases;
    // Databases that could not be opened in this run (by key).
    std::vector<CString> m_failedDatabases;
    // The database OpenOrCreateDatabase gave last: its model (null for the run
    // log's) and its key, the model's name in upper case (empty for the run
    // log's), with the name as it was spelled then (a name spelled the same
    // is the key's without a comparison of letters).
    CResultsDatabaseFile* m_pLastDatabase = nullptr;
    const CQuorModelFile* m_pLastDatabaseModel = nullptr;
    CString m_strLastDatabaseKey;
    CString m_strLastDatabaseName;
    // Open results databases by upper-case model name; "" is the run-log database.
    std::map<CString, std::unique_ptr<CResultsDatabaseFile>> m_databases;
    // The main model's tables OpenMainModelTable answered lately, the name
    // each was asked for by, its database and model; let go with the
    // databases.
    struct RecentTable
    {
        const char* name = nullptr;
        COpenResultsTable* table = nullptr;
        CResultsDatabaseFile* db = nullptr;
        const CQuorModelFile* model = nullptr;
    };
    std::array<RecentTable, 8> m_recentTables{};
    std::size_t m_nNextRecentTable = 0;
    void ForgetRecentTables()
    {
        m_recentTables.fill(RecentTable());
        m_nNextRecentTable = 0;
    }
};
