/*
 * Queues table rows in memory as PostgreSQL COPY text and writes them through libpq as one
 * transaction, which also covers queued removals. Setters fill the current row, EndRecord adds it
 * to a segment, and BulkWriteDirect with an empty table name flushes the segments. A large batch
 * is already streamed to the server while rows are queued, yet the segments stay in memory so the
 * whole batch can be sent again after a lost connection. Each batch records its id inside its own
 * transaction, which tells a retry whether an unanswered commit went through. Procedures and the
 * case list share the same connection and roll back a running stream first.
 */
#include "results/sqlstore/ConnectWrapper.h"

#include "platform/afx/Codepage.h"
#include "platform/db/DbConnectString.h"
#include "results/export/ReportViewTable.h"
#include "platform/db/PqLibrary.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

// ---------------------------------------------------------------------------
// Connection items

namespace
{

// The client library. Every call but the first is made on a connection, and
// a connection is made only once the library is loaded.
const CPqLibrary& Pq()
{
    std::string unused;
    return *LoadPqLibrary(unused);
}

// The value of the first item whose key equals one of the names (ignoring case).
CString FindItem(const CDbConnectParts& parts, std::initializer_list<const char*> names)
{
    // The order of the names decides, not the order of the items: with "Server" before "Host" in
    // the list, a Server item wins even if Host comes first in the string. Items with an empty
    // value are passed over, so a later name can still supply one.
    for (const char* n : names)
        for (const auto& p : parts)
        {
            CString key = p.first;
            key.Trim();
            // A value in braces or quotes is taken as it stands, blanks
            // and all (a password may hold them); the parser trims the others.
            if (key.CompareNoCase(n) == 0 && !p.second.IsEmpty())
                return p.second;
        }
    return CString();
}

// The program's strings are code page 1252, while the connection is opened with client_encoding
// UTF8, so text going to libpq passes through here or Cp1252ToUtf8.
std::string Utf8(const CString& s)
{
    return Cp1252ToUtf8(s.str());
}

// Quotes an identifier for SQL, doubling inner quotes: a"b becomes "a""b". Quoting also keeps the
// case of the name, which PostgreSQL would otherwise fold to lower case.
std::string QuoteName(const CString& s)
{
    std::string out = "\"";
    for (char c : Utf8(s))
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

// Splits a connection string into its items, accepting several spellings for each. A string that
// cannot be parsed gives items as default-constructed, without the driver default set below.
CStoreConnectItems CStoreConnectItems::Parse(const CString& strConnection)
{
    CStoreConnectItems items;
    CDbConnectParts parts;
    if (!ParseConnectString(strConnection, parts))
        return items;
    items.host = FindItem(parts, {"Data Source", "Server", "Host"});
    items.port = FindItem(parts, {"Port"});
    // The later of the first comma and the first colon splits host from port: "dbhost,5433" gives
    // host "dbhost" and port "5433". A separator at position 0 is ignored because there would be
    // no host before it.
    const int sep = std::max(items.host.Find(','), items.host.Find(':'));
    if (sep > 0)
    {
        // An explicit Port item wins over the one in the host text, but the host is cut at the
        // separator either way.
        if (items.port.IsEmpty())
            items.port = items.host.Mid(sep + 1).Trim();
        items.host = items.host.Left(sep).Trim();
    }
    items.database = FindItem(parts, {"Initial Catalog", "Database"});
    items.user = FindItem(parts, {"UserId"});
    items.user.Remove('"');
    // A UserId that is empty once its quotes are removed, or that is just the word UserId itself,
    // counts as not given, and the other spellings are tried.
    if (items.user.IsEmpty() || items.user == "UserId")
        items.user = FindItem(parts, {"User ID", "UID"});
    items.password = FindItem(parts, {"Password", "PWD"});
    items.driver = FindItem(parts, {"Driver"});
    if (items.driver.IsEmpty())
        items.driver = "PostgreSQL ANSI";
    return items;
}

// Rebuilds an ODBC connection string from the items, password included, so the result must not go
// into messages; Describe is there for those. An empty host becomes localhost, as it does for the
// libpq connection.
CString CStoreConnectItems::OdbcString() const
{
    CDbConnectParts parts = {{"DRIVER", driver}, {"SERVER", host.IsEmpty() ? CString("localhost") : host}};
    if (!port.IsEmpty())
        parts.push_back({"PORT", port});
    parts.push_back({"DATABASE", database});
    parts.push_back({"UID", user});
    parts.push_back({"PWD", password});
    parts.push_back({"ConnSettings", "SET client_encoding TO 'UTF8'"});
    return BuildConnectString(parts);
}

// Names the database for messages, leaving out user and password: "Results" on dbhost:5433. The
// port part is missing when none was given.
CString CStoreConnectItems::Describe() const
{
    CString s = "\"" + database + "\" on " + (host.IsEmpty() ? CString("localhost") : host);
    if (!port.IsEmpty())
        s += ":" + port;
    return s;
}

// ---------------------------------------------------------------------------
// The libpq wrapper

std::unique_ptr<IConnectWrapper> IConnectWrapper::CreateInstance()
{
    return std::make_unique<CPgConnectWrapper>();
}

CPgConnectWrapper::CPgConnectWrapper() = default;

CPgConnectWrapper::~CPgConnectWrapper()
{
    Disconnect();
}

void CPgConnectWrapper::Initialize(const CString&, const CString&) {}

// Only stores the items; the connection itself is made by EnsureConnected when something first
// needs it. A bad server name or password therefore shows up at the first write or query, not
// here.
void CPgConnectWrapper::Connect(const CString& strConnection)
{
    CStoreConnectItems items = CStoreConnectItems::Parse(strConnection);
    // The driver is not compared because the libpq connection does not use it. When the other
    // items match, an open connection and any stream on it are kept.
    const bool same = m_bHaveItems && items.host == m_items.host && items.port == m_items.port &&
                      items.database == m_items.database && items.user == m_items.user &&
                      items.password == m_items.password;
    if (!same)
        Disconnect();
    m_items = items;
    m_bHaveItems = true;
}

// Closes the connection if there is one and can be called repeatedly. Queued segments are
// untouched, so their rows can still be sent over a new connection.
void CPgConnectWrapper::Disconnect()
{
    if (m_conn)
        Pq().PQfinish(m_conn);
    m_conn = nullptr;
    // A streamed batch's transaction ends with the connection: its rows
    // are sent again whole, as a try of their own.
    if (m_stream.open && m_stream.outcome == 0)
        m_stream = Stream();
}

// Returns 0 when there is no working connection.
int CPgConnectWrapper::GetBackendPid() const
{
    return m_conn && Pq().PQstatus(m_conn) == CONNECTION_OK ? Pq().PQbackendPID(m_conn) : 0;
}

void CPgConnectWrapper::Fail(const CString& strWhy)
{
    m_strLastMessage = strWhy;
}

// Returns at once on a working connection; otherwise drops the old one, connects and prepares the
// batch table. On failure strWhy holds the reason and no half-open connection is left. A new
// connection means that an earlier transaction is gone, so callers in the middle of a batch must
// start it again.
bool CPgConnectWrapper::EnsureConnected(CString& strWhy)
{
    if (m_conn && Pq().PQstatus(m_conn) == CONNECTION_OK)
        return true;
    Disconnect();
    if (!m_bHaveItems)
    {
        strWhy = "The results store has no connection string.";
        return false;
    }
    // These strings must live until the connect call returns, since the value array holds pointers
    // into them.
    const std::string host = Utf8(m_items.host.IsEmpty() ? CString("localhost") : m_items.host);
    const std::string port = Utf8(m_items.port), db = Utf8(m_items.database), user = Utf8(m_items.user),
                      pw = Utf8(m_items.password);
    // keys and values are parallel arrays, each ended by a null pointer, so an entry added to one
    // needs its partner at the same position in the other. The timeout is in seconds.
    std::vector<const char*> keys = {
        "host", "dbname", "user", "password", "client_encoding", "application_name", "connect_timeout"};
    std::vector<const char*> values = {host.c_str(), db.c_str(),           user.c_str(), pw.c_str(),
                                       "UTF8",       "quor-results-store", "15"};
    if (!port.empty())
    {
        keys.push_back("port");
        values.push_back(port.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    std::string unloaded;
    if (!LoadPqLibrary(unloaded))
    {
        strWhy = "Cannot connect to the results database " + m_items.Describe() + ": " + CString(unloaded.c_str());
        return false;
    }
    // The last argument 0 keeps libpq from reading the database name as a connection string of its
    // own.
    m_conn = Pq().PQconnectdbParams(keys.data(), values.data(), 0);
    if (!m_conn || Pq().PQstatus(m_conn) != CONNECTION_OK)
    {
        // libpq normally returns a connection object even when connecting failed. It carries the
        // message and still has to be released, so the text is copied before Disconnect.
        CString detail = m_conn ? CString(Utf8ToCp1252(Pq().PQerrorMessage(m_conn)).c_str()) : CString("out of memory");
        detail.Trim();
        // libpq's messages never repeat the password; the item text is not shown.
        strWhy = "Cannot connect to the results database " + m_items.Describe() + ": " + detail;
        Disconnect();
        return false;
    }
    // Server notices ("already exists, skipping") are not the store's output.
    Pq().PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    // The batch table must exist before a batch starts, because FinishBatch inserts into it inside
    // the batch's transaction. If it cannot be created, the connection is refused as a whole.
    PGresult* r =
        Pq().PQexec(m_conn, "CREATE TABLE IF NOT EXISTS \"QuorStoreBatch\" (\"BatchId\" varchar(40) PRIMARY KEY, "
                            "\"TableName\" varchar(255), \"RowCount\" integer, \"Written\" timestamp DEFAULT now())");
    const bool ok = Pq().PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
    {
        CString detail(Utf8ToCp1252(Pq().PQresultErrorMessage(r)).c_str());
        detail.Trim();
        strWhy =
            "The results database " + m_items.Describe() + " cannot keep the batch table QuorStoreBatch: " + detail;
    }
    Pq().PQclear(r);
    if (!ok)
    {
        Disconnect();
        return false;
    }
    // A batch row is wanted only while its batch may be sent again: rows
    // left by runs that ended without their answer go.
    r = Pq().PQexec(m_conn, "DELETE FROM \"QuorStoreBatch\" WHERE \"Written\" < now() - interval '1 day'");
    Pq().PQclear(r);
    return true;
}

// Tells whether a SQLSTATE stands for a failure that may pass when the work is tried again:
// connection exceptions (class 08), serialization failure (40001), deadlock (40P01) and the server
// shutdown group (57P0x). A null state or one not five characters long is not transient.
bool CPgConnectWrapper::IsTransientState(const char* s)
{
    if (!s || std::strlen(s) != 5)
        return false;
    return std::strncmp(s, "08", 2) == 0 || std::strcmp(s, "40001") == 0 || std::strcmp(s, "40P01") == 0 ||
           std::strncmp(s, "57P0", 4) == 0;
}

// Turns a failed step into a return code, 1 for worth another try and 2 for final, and takes over
// the result r, which it clears. Callers must not use r afterwards. The SQLSTATE and the message
// point into r or the connection, so both are evaluated before the clear and the rollback.
int CPgConnectWrapper::Failed(PGresult* r, const char* step, CString& strWhy)
{
    const char* state = r ? Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // A lost connection counts as transient whatever the state says, since often there is no
    // result to take a state from.
    const bool lost = Pq().PQstatus(m_conn) != CONNECTION_OK;
    const bool transient = lost || IsTransientState(state);
    CString detail(Utf8ToCp1252(r ? Pq().PQresultErrorMessage(r) : Pq().PQerrorMessage(m_conn)).c_str());
    detail.Trim();
    if (detail.IsEmpty())
        detail = CString(Utf8ToCp1252(Pq().PQerrorMessage(m_conn)).c_str()).Trim();
    strWhy.Format("%s failed in the results database %s: %s", step, m_items.Describe().GetString(), detail.GetString());
    if (r)
        Pq().PQclear(r);
    // On a live connection the transaction is rolled back here, so the next statement does not run
    // inside an aborted one. On a lost connection the server ends the transaction itself.
    if (!lost)
    {
        PGresult* rb = Pq().PQexec(m_conn, "ROLLBACK");
        Pq().PQclear(rb);
    }
    return transient ? 1 : 2;
}

// Opens the batch's transaction. Like the other steps it returns 0 for success or the code from
// Failed, which lets callers pass the code straight up.
int CPgConnectWrapper::BeginBatch(CString& strWhy)
{
    PGresult* r = Pq().PQexec(m_conn, "BEGIN");
    if (Pq().PQresultStatus(r) != PGRES_COMMAND_OK)
        return Failed(r, "BEGIN", strWhy);
    Pq().PQclear(r);
    return 0;
}

// Starts a COPY with the columns in the segment's order; the tab-separated fields of its rows must
// follow that same order, which EndRecord sees to. After success the connection accepts just copy
// data until the COPY is ended.
int CPgConnectWrapper::StartCopy(const Segment& segment, CString& strWhy)
{
    std::string sql = "COPY " + QuoteName(segment.table) + " (";
    for (size_t i = 0; i < segment.columns.size(); ++i)
        sql += (i ? ", " : "") + QuoteName(segment.columns[i]);
    sql += ") FROM STDIN";
    PGresult* r = Pq().PQexec(m_conn, sql.c_str());
    if (Pq().PQresultStatus(r) != PGRES_COPY_IN)
        return Failed(r, "COPY", strWhy);
    Pq().PQclear(r);
    return 0;
}

// For a removal segment, data holds the run's id as text instead of rows. Empty data means no
// WHERE clause, so the whole table is emptied; otherwise the id goes in as parameter $1 and the
// server infers its type.
int CPgConnectWrapper::RunRemoval(const Segment& segment, CString& strWhy)
{
    std::string sql = "DELETE FROM " + QuoteName(segment.table);
    const char* params[] = {segment.data.c_str()};
    if (!segment.data.empty())
        sql += " WHERE \"SolutionID\" = $1";
    PGresult* r =
        Pq().PQexecParams(m_conn, sql.c_str(), segment.data.empty() ? 0 : 1, nullptr, params, nullptr, nullptr, 0);
    if (Pq().PQresultStatus(r) != PGRES_COMMAND_OK)
        return Failed(r, "DELETE", strWhy);
    Pq().PQclear(r);
    return 0;
}

int CPgConnectWrapper::SendCopyData(const char* data, size_t size, CString& strWhy)
{
    // PQputCopyData takes its length as an int, so the data goes out in pieces of at most 1 MiB:
    // 2.5 MiB takes three calls. The pieces need not end at row borders.
    const size_t chunk = 1 << 20;
    for (size_t off = 0; off < size; off += chunk)
    {
        const size_t n = std::min(chunk, size - off);
        if (Pq().PQputCopyData(m_conn, data + off, static_cast<int>(n)) != 1)
            return Failed(nullptr, "COPY", strWhy);
    }
    return 0;
}

int CPgConnectWrapper::EndCopy(CString& strWhy)
{
    if (Pq().PQputCopyEnd(m_conn, nullptr) != 1)
        return Failed(nullptr, "COPY", strWhy);
    // A successful PQputCopyEnd just means the end was sent; whether the rows were accepted, such
    // as a bad value or a broken constraint, comes with this result.
    PGresult* r = Pq().PQgetResult(m_conn);
    if (Pq().PQresultStatus(r) != PGRES_COMMAND_OK)
    {
        const int code = Failed(r, "COPY", strWhy);
        while (PGresult* more = Pq().PQgetResult(m_conn))
            Pq().PQclear(more);
        return code;
    }
    Pq().PQclear(r);
    // libpq takes the next command only after its results have been read to the null that ends
    // them.
    while (PGresult* more = Pq().PQgetResult(m_conn))
        Pq().PQclear(more);
    return 0;
}

// Writes the batch row and commits it together with the data, so the row exists exactly when the
// data does. That is what BatchCommitted relies on when the answer to COMMIT is lost. The row goes
// again once the commit has been confirmed.
int CPgConnectWrapper::FinishBatch(const std::string& batchId, int nRows, int nTry, CString& strWhy)
{
    const std::string tables = Utf8(m_strBatchTables), count = std::to_string(nRows);
    const char* params[] = {batchId.c_str(), tables.c_str(), count.c_str()};
    PGresult* r = Pq().PQexecParams(
        m_conn, "INSERT INTO \"QuorStoreBatch\" (\"BatchId\", \"TableName\", \"RowCount\") VALUES ($1, $2, $3)", 3,
        nullptr, params, nullptr, nullptr, 0);
    if (Pq().PQresultStatus(r) != PGRES_COMMAND_OK)
        return Failed(r, "Recording the batch", strWhy);
    Pq().PQclear(r);
    // The hook runs with everything sent but nothing committed yet, and is told which try this is.
    if (m_beforeCommit)
        m_beforeCommit(nTry);
    r = Pq().PQexec(m_conn, "COMMIT");
    if (Pq().PQresultStatus(r) != PGRES_COMMAND_OK)
        return Failed(r, "COMMIT", strWhy);
    Pq().PQclear(r);
    ForgetBatch(batchId);
    return 0;
}

void CPgConnectWrapper::ForgetBatch(const std::string& batchId)
{
    // A row left by a failure here is harmless: its id is never used again.
    const char* params[] = {batchId.c_str()};
    PGresult* r = Pq().PQexecParams(m_conn, "DELETE FROM \"QuorStoreBatch\" WHERE \"BatchId\" = $1", 1, nullptr, params,
                                    nullptr, nullptr, 0);
    Pq().PQclear(r);
}

// Sends a whole batch from the held segments as one transaction, in the order they were queued, so
// a removal queued before a table's rows runs before them. The first failing step ends the try and
// its code is returned; nothing of the batch is then committed, unless just the answer to COMMIT
// was lost.
int CPgConnectWrapper::SendBatch(const std::vector<Segment>& segments, const std::string& batchId, int nTry,
                                 CString& strWhy)
{
    if (const int rc = BeginBatch(strWhy))
        return rc;
    int rows = 0;
    for (const Segment& s : segments)
    {
        if (s.removal)
        {
            if (const int rc = RunRemoval(s, strWhy))
                return rc;
            continue;
        }
        // Removals do not count; the total covers written rows.
        rows += s.rows;
        if (const int rc = StartCopy(s, strWhy))
            return rc;
        if (const int rc = SendCopyData(s.data.data(), s.data.size(), strWhy))
            return rc;
        if (const int rc = EndCopy(strWhy))
            return rc;
    }
    return FinishBatch(batchId, rows, nTry, strWhy);
}

// Asks a fresh connection whether an earlier try's commit went through. A failed query counts as
// not found. A found row is deleted, as its question has been answered.
bool CPgConnectWrapper::BatchCommitted(const std::string& batchId)
{
    const char* params[] = {batchId.c_str()};
    PGresult* r = Pq().PQexecParams(m_conn, "SELECT 1 FROM \"QuorStoreBatch\" WHERE \"BatchId\" = $1", 1, nullptr,
                                    params, nullptr, nullptr, 0);
    const bool found = Pq().PQresultStatus(r) == PGRES_TUPLES_OK && Pq().PQntuples(r) > 0;
    Pq().PQclear(r);
    if (found)
        ForgetBatch(batchId);
    return found;
}

std::string CPgConnectWrapper::NewBatchId()
{
    static std::mt19937_64 rng(std::random_device{}());
    char id[40];
    // Two 64-bit random numbers give 32 hex digits, which fit both the buffer and the varchar(40)
    // key.
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                  static_cast<unsigned long long>(rng()));
    return id;
}

// Lists the tables written to, once each and in order, for the batch row.
CString CPgConnectWrapper::BatchTables(const std::vector<Segment>& segments)
{
    CString tables;
    for (const Segment& s : segments)
    {
        if (s.removal)
            continue;
        const CString item = "," + s.table + ",";
        // Commas on both sides make this a match of whole names: with "RunCosts" in the list,
        // "Run" is still added.
        if (("," + tables + ",").Find(item) >= 0)
            continue;
        const CString next = tables.IsEmpty() ? s.table : tables + "," + s.table;
        // The TableName column holds 255 characters; the list ends before the first name that
        // would pass this, so a long list cannot make the insert fail.
        if (next.GetLength() > 255)
            break;
        tables = next;
    }
    return tables;
}

// Sends whatever of the held segments has not gone out yet, picking up where the last call
// stopped. The stream remembers the segment, whether its COPY is open and how many bytes were
// sent. A failure is kept in outcome and why instead of being reported; later calls then do
// nothing, and the flush deals with it.
void CPgConnectWrapper::StreamHeld(bool toTheEnd)
{
    Stream& st = m_stream;
    if (st.outcome != 0 || m_segments.empty())
        return;
    if (!st.open)
    {
        if (!EnsureConnected(st.why))
        {
            // A first refusal (a wrong password, a missing database) is final.
            st.outcome = 2;
            return;
        }
        st.batchId = NewBatchId();
        st.open = true;
        st.segment = 0;
        st.copying = false;
        st.sent = 0;
        // The stream is already marked open here, so a failed BEGIN is treated at the flush as a
        // failed first try of this batch id.
        if ((st.outcome = BeginBatch(st.why)) != 0)
            return;
    }
    // Segments before the last are sent whole; the last one's COPY stays
    // open for the rows that follow, unless the batch ends.
    while (st.segment < m_segments.size())
    {
        const Segment& seg = m_segments[st.segment];
        const bool last = st.segment + 1 == m_segments.size();
        if (seg.removal)
        {
            if ((st.outcome = RunRemoval(seg, st.why)) != 0)
                return;
            ++st.segment;
            continue;
        }
        if (!st.copying)
        {
            if ((st.outcome = StartCopy(seg, st.why)) != 0)
                return;
            st.copying = true;
            st.sent = 0;
        }
        // Just the bytes added since the last call go out: with 300 bytes sent and 450 held, the
        // last 150 follow.
        if (st.sent < seg.data.size())
        {
            if ((st.outcome = SendCopyData(seg.data.data() + st.sent, seg.data.size() - st.sent, st.why)) != 0)
                return;
            st.sent = seg.data.size();
        }
        // More rows may still join the last segment. Once another segment follows, this one can
        // get no more rows and its COPY is ended on the next call.
        if (last && !toTheEnd)
            return;
        if ((st.outcome = EndCopy(st.why)) != 0)
            return;
        st.copying = false;
        ++st.segment;
    }
}

// Gives up a running stream so the connection can serve another statement. Its rows are rolled
// back on the server, but the held segments remain, so the flush sends them again from the start.
void CPgConnectWrapper::AbandonStream()
{
    Stream& st = m_stream;
    if (!st.open || st.outcome != 0)
        return; // nothing going on, or a failed stream the flush sends again
    if (m_conn && Pq().PQstatus(m_conn) == CONNECTION_OK)
    {
        if (st.copying)
        {
            // Ending the COPY with an error text makes the server reject it. Its results must be
            // read before the ROLLBACK can be sent.
            Pq().PQputCopyEnd(m_conn, "abandoned");
            while (PGresult* more = Pq().PQgetResult(m_conn))
                Pq().PQclear(more);
        }
        PGresult* rb = Pq().PQexec(m_conn, "ROLLBACK");
        Pq().PQclear(rb);
    }
    st = Stream();
}

// Writes a batch with up to five tries, where a streamed start counts as the first. Code 0 ends in
// success and 2 in failure; after 1 it reconnects and checks whether the batch was committed after
// all before sending it again. Without that check a lost COMMIT answer would lead to the rows
// being written twice.
bool CPgConnectWrapper::WriteSegments(const std::vector<Segment>& segments, int nRows, CString& strWhy)
{
    m_nLastTries = 0;
    // The stream's state is taken out first, so a Disconnect during the tries does not alter it
    // and the next batch starts with a clean one.
    Stream st = std::move(m_stream);
    m_stream = Stream();
    if (segments.empty())
        return true;
    m_strBatchTables = BatchTables(segments);
    // One id serves every try, so the check after a failure recognises the batch whichever try
    // committed it.
    const std::string batchId = st.open ? st.batchId : NewBatchId();
    const int kTries = 5;
    const bool streamed = st.open || st.outcome != 0;
    for (int t = 1; t <= kTries; ++t)
    {
        m_nLastTries = t;
        int rc = 0;
        if (t == 1 && streamed)
        {
            // The first try was streamed while the rows were queued: its end.
            rc = st.outcome;
            strWhy = st.why;
            if (rc == 0)
                rc = FinishBatch(batchId, nRows, 1, strWhy);
        }
        else
        {
            if (!EnsureConnected(strWhy))
            {
                // A first refusal (a wrong password, a missing database) is final.
                if (t == 1 || t == kTries)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(RetryPause(t)));
                continue;
            }
            rc = SendBatch(segments, batchId, t, strWhy);
        }
        if (rc == 0)
            return true;
        if (rc == 2)
            return false;
        // The old connection is dropped even if it still works, so the check and the next try
        // start on a new session.
        Disconnect();
        CString ignored;
        if (EnsureConnected(ignored) && BatchCommitted(batchId))
            return true; // the commit went through; its answer was lost
        if (t < kTries)
            std::this_thread::sleep_for(std::chrono::milliseconds(RetryPause(t)));
    }
    strWhy += CString(" (gave up after 5 tries)");
    return false;
}

// ---------------------------------------------------------------------------
// Rows

void CPgConnectWrapper::AppendCopyText(std::string& out, const CString& strText)
{
    AppendCopyEscaped(out, Cp1252ToUtf8(strText.str()));
}

// Writes a double in the form COPY reads. Not-a-number and the infinities need PostgreSQL's own
// spellings.
void CPgConnectWrapper::AppendCopyDouble(std::string& out, double d)
{
    if (std::isnan(d))
    {
        out += "NaN";
        return;
    }
    if (std::isinf(d))
    {
        out += d > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buf[40];
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // with a point whatever the locale: 0.1 is written as 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, res.ptr);
}

// Converts an OLE date to "YYYY-MM-DD hh:mm:ss", with milliseconds when there are any. A value
// that is not finite becomes \N, the null of COPY.
void CPgConnectWrapper::AppendCopyDate(std::string& out, double oleDate)
{
    if (!std::isfinite(oleDate))
    {
        out += "\\N";
        return;
    }
    long long days = static_cast<long long>(std::trunc(oleDate));
    // In an OLE date the fraction counts forward from midnight even when the day is negative,
    // hence fabs: -1.25 is day -1 at 06:00, so 1899-12-29 06:00.
    long long ms = std::llround(std::fabs(oleDate - static_cast<double>(days)) * 86400000.0);
    // Rounding can reach a full day, as with 0.9999999999; the time then becomes midnight of the
    // next day instead of 24:00:00.
    if (ms >= 86400000)
    {
        ms -= 86400000;
        days += 1;
    }
    // Days since 1899-12-30 to a civil date (days from 1970-01-01 first).
    long long z = days - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the year moves up by one: the
    // example becomes 2024-01-01 12:00:00.
    if (m <= 2)
        ++y;
    char buf[64];
    const long long sec = ms / 1000, frac = ms % 1000;
    int n = std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, sec / 3600,
                          (sec / 60) % 60, sec % 60);
    if (frac)
        n += std::snprintf(buf + n, sizeof buf - n, ".%03lld", frac);
    out.append(buf, n);
}

// Sets a field of the current row, already in COPY text form. A column set twice, ignoring case,
// keeps its place and takes the later value, so a row cannot name a column twice.
void CPgConnectWrapper::SetValueText(const CString& strColumn, std::string&& text)
{
    for (auto& f : m_row)
        if (f.first.CompareNoCase(strColumn) == 0)
        {
            f.second = std::move(text);
            return;
        }
    m_row.emplace_back(strColumn, std::move(text));
}

// Escapes the text for COPY, so that characters such as a tab inside it do not end the field. The
// setters do not touch the database; they return true and errors in the values show up when the
// batch is sent.
bool CPgConnectWrapper::SetTextValue(const CString& strColumn, const CString& strText)
{
    std::string t;
    AppendCopyText(t, strText);
    SetValueText(strColumn, std::move(t));
    return true;
}

bool CPgConnectWrapper::SetShortIntegerValue(const CString& strColumn, short n)
{
    SetValueText(strColumn, std::to_string(n));
    return true;
}

bool CPgConnectWrapper::SetLongIntegerValue(const CString& strColumn, int n)
{
    SetValueText(strColumn, std::to_string(n));
    return true;
}

bool CPgConnectWrapper::SetDoubleValue(const CString& strColumn, double d)
{
    std::string t;
    AppendCopyDouble(t, d);
    SetValueText(strColumn, std::move(t));
    return true;
}

bool CPgConnectWrapper::SetDateTimeValue(const CString& strColumn, double oleDate)
{
    std::string t;
    AppendCopyDate(t, oleDate);
    SetValueText(strColumn, std::move(t));
    return true;
}

// Closes the current row and appends it to the held data as one tab-separated line. A row without
// fields is ignored. The result is true even if streaming fails, because that failure is reported
// by the flush.
bool CPgConnectWrapper::EndRecord()
{
    if (m_row.empty())
        return true;
    Segment* seg = m_segments.empty() ? nullptr : &m_segments.back();
    // The row joins the last segment when it is of the same table and sets
    // the same columns; the order of its fields may differ.
    std::vector<int> order;
    // Just the last segment is considered, which keeps the queueing order across tables and
    // removals. A different set of columns needs a segment of its own, since a COPY has one column
    // list.
    if (seg && !seg->removal && seg->table.CompareNoCase(m_strHeldTable) == 0 && seg->columns.size() == m_row.size())
    {
        order.reserve(m_row.size());
        // order maps each segment column to the row's field: with segment columns A, B and a row
        // set as B, A it becomes 1, 0. A missing column empties it, which leads to a new segment
        // below.
        for (const CString& c : seg->columns)
        {
            int found = -1;
            for (size_t j = 0; j < m_row.size(); ++j)
                if (m_row[j].first.CompareNoCase(c) == 0)
                {
                    found = static_cast<int>(j);
                    break;
                }
            if (found < 0)
            {
                order.clear();
                break;
            }
            order.push_back(found);
        }
    }
    if (order.empty())
    {
        m_segments.emplace_back();
        seg = &m_segments.back();
        seg->table = m_strHeldTable;
        for (size_t j = 0; j < m_row.size(); ++j)
        {
            seg->columns.push_back(m_row[j].first);
            order.push_back(static_cast<int>(j));
        }
    }
    const size_t before = seg->data.size();
    for (size_t i = 0; i < order.size(); ++i)
    {
        if (i)
            seg->data += '\t';
        seg->data += m_row[order[i]].second;
    }
    seg->data += '\n';
    ++seg->rows;
    ++m_nHeldRows;
    m_row.clear();
    // Once a table's rows pass the streaming size, the batch is sent while
    // the rows are still being queued, a piece of that size at a time.
    m_nUnsentBytes += seg->data.size() - before;
    // The counter runs across segments and starts again after each piece: with a limit of 100
    // bytes and rows of 30, the fourth row sets off a send.
    if (m_nUnsentBytes >= m_nStreamBytes)
    {
        m_nUnsentBytes = 0;
        StreamHeld(false);
    }
    return true;
}

// With a table name it merely sets the table for the rows that follow; with an empty one it
// flushes everything held, across tables. On a flush nRecords and nElapsed (milliseconds) are
// filled only if there was something to write, and nRecords is the number of rows queued, also
// when the write failed.
bool CPgConnectWrapper::BulkWriteDirect(const CString& strTable, int&, int& nRecords, long& nElapsed)
{
    m_row.clear(); // a row never ended belongs to no table
    // A table's records are held with those before them: the flush (no
    // table) writes them all in one transaction.
    if (!strTable.IsEmpty())
    {
        m_strHeldTable = strTable;
        return true;
    }
    m_strHeldTable.Empty();
    if (m_stream.open && m_stream.outcome == 0)
        StreamHeld(true); // what is left of a streamed batch
    // The held state is emptied before the write, so a failed batch is not kept: its rows are gone
    // and the next flush does not send them again.
    std::vector<Segment> segments = std::move(m_segments);
    const int rows = m_nHeldRows;
    m_segments.clear();
    m_nHeldRows = 0;
    m_nUnsentBytes = 0;
    m_strLastMessage.Empty();
    if (segments.empty())
    {
        m_stream = Stream();
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    CString why;
    const bool ok = WriteSegments(segments, rows, why);
    nRecords = rows;
    nElapsed = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (!ok)
        Fail(why);
    return ok;
}

// Queues a delete that runs in the batch's transaction, after what was queued before it and ahead
// of what follows. A negative id queues the removal of all rows of the table. A row begun but not
// ended is dropped.
void CPgConnectWrapper::QueueRemoval(const CString& strTable, long nSolutionId)
{
    m_row.clear();
    Segment seg;
    seg.table = strTable;
    seg.removal = true;
    if (nSolutionId >= 0)
        seg.data = std::to_string(nSolutionId);
    m_segments.push_back(std::move(seg));
}

void CPgConnectWrapper::DiscardHeld()
{
    // AbandonStream leaves a failed stream in place for the flush, so the state is reset
    // separately; otherwise the next batch would inherit the old failure.
    AbandonStream();
    m_stream = Stream();
    m_segments.clear();
    m_row.clear();
    m_nHeldRows = 0;
    m_nUnsentBytes = 0;
    m_strHeldTable.Empty();
}

// Queues the records as rows and flushes at once. The flush covers everything held, so rows and
// removals queued earlier go in the same transaction and share its outcome. The time includes the
// conversion of the records.
bool CPgConnectWrapper::WriteRecords(const CString& strTable, std::deque<std::unique_ptr<SqlRecord>>& records,
                                     long& nElapsed)
{
    const auto start = std::chrono::steady_clock::now();
    int spare = 0, count = -1;
    long elapsed = -1;
    BulkWriteDirect(strTable, spare, count, elapsed); // the records join those held
    for (const auto& rec : records)
    {
        // Each field goes to the setter for its type name; a field with a type not listed here is
        // left out of the row, so the column gets its default.
        for (int i = 0; i < rec->m_nCount; ++i)
        {
            const CString& type = rec->m_typeNames[i];
            if (type == SqlValueType::Text || type == SqlValueType::Memo)
                SetTextValue(rec->m_fieldNames[i], rec->m_valueTexts[i]);
            else if (type == SqlValueType::LongInteger)
                SetLongIntegerValue(rec->m_fieldNames[i], rec->RawLong(i));
            else if (type == SqlValueType::ShortInteger)
                SetShortIntegerValue(rec->m_fieldNames[i], rec->RawShort(i));
            else if (type == SqlValueType::Double)
                SetDoubleValue(rec->m_fieldNames[i], rec->RawDouble(i));
            else if (type == SqlValueType::DateTime)
                SetDateTimeValue(rec->m_fieldNames[i], rec->RawDouble(i) + 2.0);
            else if (type == SqlValueType::Date)
                SetDateTimeValue(rec->m_fieldNames[i], rec->RawDouble(i));
        }
        EndRecord();
    }
    const bool ok = BulkWriteDirect(CString(), spare, count, elapsed);
    nElapsed = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    return ok;
}

// ---------------------------------------------------------------------------
// Procedures

int CPgConnectWrapper::ExecuteProcedure(const CString& strName, const std::vector<ConnectWrapperParameter>& params,
                                        CString& strOutput)
{
    CString why;
    m_strLastMessage.Empty();
    AbandonStream(); // the connection is needed for the procedure
    if (!EnsureConnected(why))
    {
        Fail(why);
        return 0;
    }
    std::vector<std::string> texts;
    // Kind 6 takes the number member, other kinds the text. The values travel as parameters, so
    // they need no quoting; just the function's name is put into the SQL.
    for (const auto& p : params)
        texts.push_back(p.kind == 6 ? std::to_string(p.number) : Utf8(p.text));
    std::vector<const char*> values;
    std::string sql = "SELECT * FROM " + QuoteName(strName) + "(";
    for (size_t i = 0; i < texts.size(); ++i)
    {
        sql += (i ? ", $" : "$") + std::to_string(i + 1);
        // The pointers stay valid because texts is complete and no longer changes.
        values.push_back(texts[i].c_str());
    }
    sql += ")";
    PGresult* r = Pq().PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    if (Pq().PQresultStatus(r) != PGRES_TUPLES_OK)
    {
        CString detail(Utf8ToCp1252(Pq().PQresultErrorMessage(r)).c_str());
        detail.Trim();
        Fail("The procedure " + strName + " failed in the results database " + m_items.Describe() + ": " + detail);
        Pq().PQclear(r);
        return 0;
    }
    int result = 1;
    const int rows = Pq().PQntuples(r), cols = Pq().PQnfields(r);
    if (rows == 1 && cols == 1 && !Pq().PQgetisnull(r, 0, 0))
    {
        const char* v = Pq().PQgetvalue(r, 0, 0);
        long long n = 0;
        auto res = std::from_chars(v, v + std::strlen(v), n);
        // The whole cell must be a number: "12" returns 12, while "12 rows" falls through and is
        // added to the output text.
        if (res.ec == std::errc() && *res.ptr == '\0')
        {
            Pq().PQclear(r);
            return static_cast<int>(n);
        }
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
        {
            // Cells are joined row by row with "; ", after any text the caller already had in
            // strOutput.
            if (!strOutput.IsEmpty())
                strOutput += "; ";
            strOutput += CString(Utf8ToCp1252(Pq().PQgetvalue(r, i, j)).c_str());
        }
    Pq().PQclear(r);
    return result;
}

// Looks up the runs of the model named by the last part of the directory and returns the query's
// first two columns as "a:b;" for each row. Both an empty list and a failure give an empty string;
// a failure also sets the last message.
CString CPgConnectWrapper::GetCaseSolutionList(const CString& strModelDirectory)
{
    CString why;
    AbandonStream(); // the connection is needed for the list
    if (!EnsureConnected(why))
    {
        Fail(why);
        return CString();
    }
    CString dir = strModelDirectory;
    // Trailing separators go first, or the last part would be empty: "C:\Models\North\" gives
    // "North". With no separator left, ReverseFind returns -1 and Mid(0) takes the whole text.
    while (!dir.IsEmpty() && (dir.Right(1) == "\\" || dir.Right(1) == "/"))
        dir = dir.Left(dir.GetLength() - 1);
    const int slash = std::max(dir.ReverseFind('\\'), dir.ReverseFind('/'));
    const std::string model = Utf8(dir.Mid(slash + 1));
    const char* params[] = {model.c_str()};
    PGresult* r = Pq().PQexecParams(m_conn, kCaseSolutionListQuery, 1, nullptr, params, nullptr, nullptr, 0);
    CString out;
    if (Pq().PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < Pq().PQntuples(r); ++i)
            out += CString(Pq().PQgetvalue(r, i, 0)) + ":" + Pq().PQgetvalue(r, i, 1) + ";";
    else
        Fail(CString("The case list cannot be read: ") + CString(Utf8ToCp1252(Pq().PQresultErrorMessage(r)).c_str()));
    Pq().PQclear(r);
    return out;
}
