// The connect wrapper of the results store: writes the rows held since the
// last flush (a case's rows, table after table, with the removals queued
// among them) into the PostgreSQL results database in one transaction, and
// runs its procedures. Rows go by COPY FROM STDIN through libpq; a lost
// connection or a transient server failure (SQLSTATE 08*, 40001, 40P01,
// 57P0x) makes it reconnect and send the batch again, at most five tries
// with a growing pause. Each batch writes its id in the same transaction,
// so a commit whose answer was lost is found, never repeated; the id's row
// goes once the commit is known. A large batch's first try is streamed:
// once its rows pass the streaming size the transaction and COPY begin and
// the rows go out while later ones are still queued; the rows stay held
// until the commit, so a failed stream is sent again whole by the later
// tries. A run killed before the commit leaves nothing of the batch.
#pragma once

#include "platform/afx/String.h"
#include "results/sqlstore/SqlRecord.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The items of the output connection string the store reads. Keys are found
// ignoring case: "Data Source"/"Server"/"Host" (a "host,port" or
// "host:port" value carries the port), "Port", "Initial Catalog"/"Database",
// "UserId"/"User ID"/"UID", "Password"/"PWD", "Driver" (the ODBC driver;
// "PostgreSQL ANSI" when absent).
struct CStoreConnectItems
{
    CString host;
    CString port;
    CString database;
    CString user;
    CString password;
    CString driver;

    static CStoreConnectItems Parse(const CString& strConnection);
    // The DSN-less ODBC connection string of the items (values escaped).
    CString OdbcString() const;
    // "database on host:port", for messages (never the password).
    CString Describe() const;
};

class IConnectWrapper
{
public:
    virtual ~IConnectWrapper() = default;

    static std::unique_ptr<IConnectWrapper> CreateInstance();
    static void Destroy(std::unique_ptr<IConnectWrapper>& p) { p.reset(); }

    virtual void Initialize(const CString& strKind, const CString& strProduct) = 0;
    virtual CString GetLastMessage() = 0;
    // Takes the connection string; the connection is made on first need.
    virtual void Connect(const CString& strConnection) = 0;
    // Writes the records (of one table) in one transaction.
    virtual bool WriteRecords(const CString& strTable, std::deque<std::unique_ptr<SqlRecord>>& records,
                              long& nElapsed) = 0;
    // Runs the procedure; the rows it answers are appended to strOutput
    // ("; " between values). Its integer answer, 1 when it answers rows of
    // another kind, 0 on failure.
    virtual int ExecuteProcedure(const CString& strName, const std::vector<ConnectWrapperParameter>& params,
                                 CString& strOutput) = 0;
    // "case:solution;..." of the newest run of each case of the model.
    virtual CString GetCaseSolutionList(const CString& strModelDirectory) = 0;
    // A table: the rows that follow are held for it (nothing is written).
    // No table: every row held since the last flush is written in one
    // transaction. nElapsed stays -1 when nothing was written.
    virtual bool BulkWriteDirect(const CString& strTable, int& nSpare, int& nRecords, long& nElapsed) = 0;
    // Removes the table's rows of the solution (every row when nSolutionId
    // is below 0) in the transaction of the rows held, before the rows
    // that follow.
    virtual void QueueRemoval(const CString& strTable, long nSolutionId) = 0;
    // Drops every row and removal held since the last flush.
    virtual void DiscardHeld() = 0;
    virtual bool EndRecord() = 0;
    virtual bool SetTextValue(const CString& strColumn, const CString& strText) = 0;
    virtual bool SetShortIntegerValue(const CString& strColumn, short n) = 0;
    virtual bool SetLongIntegerValue(const CString& strColumn, int n) = 0;
    virtual bool SetDoubleValue(const CString& strColumn, double d) = 0;
    virtual bool SetDateTimeValue(const CString& strColumn, double oleDate) = 0;
};

// The libpq wrapper, with what the tests and the benchmark look at.
class CPgConnectWrapper : public IConnectWrapper
{
public:
    CPgConnectWrapper();
    ~CPgConnectWrapper() override;

    void Initialize(const CString& strKind, const CString& strProduct) override;
    CString GetLastMessage() override { return m_strLastMessage; }
    void Connect(const CString& strConnection) override;
    bool WriteRecords(const CString& strTable, std::deque<std::unique_ptr<SqlRecord>>& records,
                      long& nElapsed) override;
    int ExecuteProcedure(const CString& strName, const std::vector<ConnectWrapperParameter>& params,
                         CString& strOutput) override;
    CString GetCaseSolutionList(const CString& strModelDirectory) override;
    bool BulkWriteDirect(const CString& strTable, int& nSpare, int& nRecords, long& nElapsed) override;
    void QueueRemoval(const CString& strTable, long nSolutionId) override;
    void DiscardHeld() override;
    bool EndRecord() override;
    bool SetTextValue(const CString& strColumn, const CString& strText) override;
    bool SetShortIntegerValue(const CString& strColumn, short n) override;
    bool SetLongIntegerValue(const CString& strColumn, int n) override;
    bool SetDoubleValue(const CString& strColumn, double d) override;
    bool SetDateTimeValue(const CString& strColumn, double oleDate) override;

    // Called after a batch's rows were sent and before its commit (tests
    // end the server's backend there); the try number is 1 for the first.
    std::function<void(int nTry)> m_beforeCommit;
    // The server process of the current connection; 0 when not connected.
    int GetBackendPid() const;
    // Tries the last batch took (1 without a retry).
    int GetLastTries() const { return m_nLastTries; }
    // Bytes of queued rows after which a table's rows are sent while later
    // ones are still queued (tests make it small).
    size_t m_nStreamBytes = size_t(1) << 20;
    // Pause before try n+1 in milliseconds: 50, 100, 200, 400.
    static int RetryPause(int nTry) { return 50 << (nTry - 1); }

    // COPY text forms (exposed for the tests).
    static void AppendCopyText(std::string& out, const CString& strText);
    static void AppendCopyDouble(std::string& out, double d);
    static void AppendCopyDate(std::string& out, double oleDate);
    // True for the SQLSTATEs a batch is sent again for.
    static bool IsTransientState(const char* pszState);

private:
    // Rows of one table with the same columns, or a removal (`removal`
    // set: the statement, its solution id in `data`, none when empty).
    struct Segment
    {
        CString table;
        bool removal = false;
        std::vector<CString> columns;
        std::string data;
        int rows = 0;
    };
    // The first try of a batch streamed while its rows are queued.
    struct Stream
    {
        bool open = false;    // the transaction begun
        bool copying = false; // the COPY of `segment` begun
        size_t segment = 0;
        size_t sent = 0; // bytes of that segment sent
        int outcome = 0; // 0 going on; 1 transient, 2 lasting failure
        CString why;
        std::string batchId;
    };
    bool EnsureConnected(CString& strWhy);
    void Disconnect();
    // The steps of a try; each answers 0 done, 1 transient failure (send
    // again), 2 lasting failure, and on failure rolls back and says why.
    int Failed(struct pg_result* r, const char* step, CString& strWhy);
    int BeginBatch(CString& strWhy);
    int StartCopy(const Segment& segment, CString& strWhy);
    int RunRemoval(const Segment& segment, CString& strWhy);
    int SendCopyData(const char* data, size_t size, CString& strWhy);
    int EndCopy(CString& strWhy);
    // The batch row (with its row count) and the COMMIT.
    int FinishBatch(const std::string& batchId, int nRows, int nTry, CString& strWhy);
    // The batch row goes once its commit is known.
    void ForgetBatch(const std::string& batchId);
    // One try: BEGIN, every segment's COPY or removal, the batch row, COMMIT.
    int SendBatch(const std::vector<Segment>& segments, const std::string& batchId, int nTry, CString& strWhy);
    static std::string NewBatchId();
    // Sends what is queued and not yet sent; toTheEnd also ends the last
    // COPY. A failure ends the stream; the batch is then sent whole.
    void StreamHeld(bool toTheEnd);
    // Rolls back a stream going on (the connection is wanted for other
    // work); the next rows start it again.
    void AbandonStream();
    bool WriteSegments(const std::vector<Segment>& segments, int nRows, CString& strWhy);
    // The tables of the segments, for the batch row (at most 255 characters).
    static CString BatchTables(const std::vector<Segment>& segments);
    bool BatchCommitted(const std::string& batchId);
    void SetValueText(const CString& strColumn, std::string&& text);
    void Fail(const CString& strWhy);

    struct pg_conn* m_conn = nullptr;
    CStoreConnectItems m_items;
    bool m_bHaveItems = false;
    CString m_strLastMessage;
    int m_nLastTries = 0;

    // The rows held since the last flush; m_strHeldTable the table of the
    // rows being handed over.
    CString m_strHeldTable;
    std::vector<Segment> m_segments;
    int m_nHeldRows = 0;
    size_t m_nUnsentBytes = 0; // queued since the last piece was streamed
    Stream m_stream;
    std::vector<std::pair<CString, std::string>> m_row; // the row being set
    // The tables of the batch being sent, for its batch row.
    CString m_strBatchTables;
};
