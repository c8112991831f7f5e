// The ODBC driver manager's calls, bound at the first call of any of them:
// only a connection to a server or an ODBC data source uses the library, and
// a console run against its results file never does, yet loading it and the
// library it stands on at every start cost each process a fifth of a
// millisecond. Each call the program makes is defined here under its own
// name and passes through to the library's, so the callers keep the ODBC
// interface; the program is not linked to the library.
#include "platform/db/OdbcHeaders.h"

#include "platform/os/LateBoundLibrary.h"

namespace
{

// Holds the one library object behind the ODBC functions defined below, which forward their
// arguments and return the library's result unchanged. A call from the back end lands in the
// function of the same name here, whose QUOR_ODBC line finds the library's counterpart through
// Odbc() and calls it. No handles or other state are kept at this level, so handles, output
// buffers and diagnostics pass directly between caller and library.
CLateBoundLibrary& Odbc()
{
    // A function-local static is constructed when control first reaches it, not at program start,
    // and C++ guarantees that only one thread constructs it.
    static CLateBoundLibrary library(QUOR_ODBC_SONAME, "ODBC driver manager");
    return library;
}

} // namespace

// The library's own function, looked up once.
#define QUOR_ODBC(name) QUOR_LATE_BOUND(Odbc, name)

// C linkage gives these definitions the plain names that the ODBC headers declare, so the linker
// resolves the program's calls to them. An ODBC function that is called but not defined here would
// stay unresolved, so a new call needs its own forwarder.
extern "C"
{
    // The name inside the macro means the library's function, not this one, so the call does not
    // recurse. The same holds for the functions that follow.
    SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT a0, SQLHANDLE a1, SQLHANDLE* a2)
    {
        return QUOR_ODBC(SQLAllocHandle)(a0, a1, a2);
    }

    // The value and indicator addresses are handed on as they are. The library keeps them until
    // execution, so they must point to the caller's own storage and never to a local copy made
    // here.
    SQLRETURN SQL_API SQLBindParameter(SQLHSTMT a0, SQLUSMALLINT a1, SQLSMALLINT a2, SQLSMALLINT a3, SQLSMALLINT a4,
                                       SQLULEN a5, SQLSMALLINT a6, SQLPOINTER a7, SQLLEN a8, SQLLEN* a9)
    {
        return QUOR_ODBC(SQLBindParameter)(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    }

    SQLRETURN SQL_API SQLColumns(SQLHSTMT a0, SQLCHAR* a1, SQLSMALLINT a2, SQLCHAR* a3, SQLSMALLINT a4, SQLCHAR* a5,
                                 SQLSMALLINT a6, SQLCHAR* a7, SQLSMALLINT a8)
    {
        return QUOR_ODBC(SQLColumns)(a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }

    SQLRETURN SQL_API SQLConnect(SQLHDBC a0, SQLCHAR* a1, SQLSMALLINT a2, SQLCHAR* a3, SQLSMALLINT a4, SQLCHAR* a5,
                                 SQLSMALLINT a6)
    {
        return QUOR_ODBC(SQLConnect)(a0, a1, a2, a3, a4, a5, a6);
    }

    SQLRETURN SQL_API SQLDataSources(SQLHENV a0, SQLUSMALLINT a1, SQLCHAR* a2, SQLSMALLINT a3, SQLSMALLINT* a4,
                                     SQLCHAR* a5, SQLSMALLINT a6, SQLSMALLINT* a7)
    {
        return QUOR_ODBC(SQLDataSources)(a0, a1, a2, a3, a4, a5, a6, a7);
    }

    SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT a0, SQLUSMALLINT a1, SQLCHAR* a2, SQLSMALLINT a3, SQLSMALLINT* a4,
                                     SQLSMALLINT* a5, SQLULEN* a6, SQLSMALLINT* a7, SQLSMALLINT* a8)
    {
        return QUOR_ODBC(SQLDescribeCol)(a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }

    SQLRETURN SQL_API SQLDisconnect(SQLHDBC a0)
    {
        return QUOR_ODBC(SQLDisconnect)(a0);
    }

    // This is the narrow form, taking bytes and not wide characters; callers pass UTF-8 and
    // nothing is converted on the way.
    SQLRETURN SQL_API SQLDriverConnect(SQLHDBC a0, SQLHWND a1, SQLCHAR* a2, SQLSMALLINT a3, SQLCHAR* a4, SQLSMALLINT a5,
                                       SQLSMALLINT* a6, SQLUSMALLINT a7)
    {
        return QUOR_ODBC(SQLDriverConnect)(a0, a1, a2, a3, a4, a5, a6, a7);
    }

    SQLRETURN SQL_API SQLEndTran(SQLSMALLINT a0, SQLHANDLE a1, SQLSMALLINT a2)
    {
        return QUOR_ODBC(SQLEndTran)(a0, a1, a2);
    }

    SQLRETURN SQL_API SQLExecDirect(SQLHSTMT a0, SQLCHAR* a1, SQLINTEGER a2)
    {
        return QUOR_ODBC(SQLExecDirect)(a0, a1, a2);
    }

    SQLRETURN SQL_API SQLExecute(SQLHSTMT a0)
    {
        return QUOR_ODBC(SQLExecute)(a0);
    }

    SQLRETURN SQL_API SQLFetch(SQLHSTMT a0)
    {
        return QUOR_ODBC(SQLFetch)(a0);
    }

    SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT a0, SQLHANDLE a1)
    {
        return QUOR_ODBC(SQLFreeHandle)(a0, a1);
    }

    SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT a0, SQLUSMALLINT a1)
    {
        return QUOR_ODBC(SQLFreeStmt)(a0, a1);
    }

    // The return code has to arrive unchanged: ReadPieces tells a finished value from a cut one by
    // SQL_SUCCESS against SQL_SUCCESS_WITH_INFO.
    SQLRETURN SQL_API SQLGetData(SQLHSTMT a0, SQLUSMALLINT a1, SQLSMALLINT a2, SQLPOINTER a3, SQLLEN a4, SQLLEN* a5)
    {
        return QUOR_ODBC(SQLGetData)(a0, a1, a2, a3, a4, a5);
    }

    // The records live in the handle inside the library, so they remain readable after a failed
    // call has come back through its forwarder.
    SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT a0, SQLHANDLE a1, SQLSMALLINT a2, SQLCHAR* a3, SQLINTEGER* a4,
                                    SQLCHAR* a5, SQLSMALLINT a6, SQLSMALLINT* a7)
    {
        return QUOR_ODBC(SQLGetDiagRec)(a0, a1, a2, a3, a4, a5, a6, a7);
    }

    SQLRETURN SQL_API SQLGetInfo(SQLHDBC a0, SQLUSMALLINT a1, SQLPOINTER a2, SQLSMALLINT a3, SQLSMALLINT* a4)
    {
        return QUOR_ODBC(SQLGetInfo)(a0, a1, a2, a3, a4);
    }

    SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT a0, SQLSMALLINT a1)
    {
        return QUOR_ODBC(SQLGetTypeInfo)(a0, a1);
    }

    SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT a0, SQLSMALLINT* a1)
    {
        return QUOR_ODBC(SQLNumResultCols)(a0, a1);
    }

    SQLRETURN SQL_API SQLPrepare(SQLHSTMT a0, SQLCHAR* a1, SQLINTEGER a2)
    {
        return QUOR_ODBC(SQLPrepare)(a0, a1, a2);
    }

    SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT a0, SQLCHAR* a1, SQLSMALLINT a2, SQLCHAR* a3, SQLSMALLINT a4, SQLCHAR* a5,
                                     SQLSMALLINT a6)
    {
        return QUOR_ODBC(SQLPrimaryKeys)(a0, a1, a2, a3, a4, a5, a6);
    }

    SQLRETURN SQL_API SQLRowCount(SQLHSTMT a0, SQLLEN* a1)
    {
        return QUOR_ODBC(SQLRowCount)(a0, a1);
    }

    // The pointer argument may carry an integer instead of an address, as with the autocommit and
    // timeout settings, so it must not be dereferenced here.
    SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC a0, SQLINTEGER a1, SQLPOINTER a2, SQLINTEGER a3)
    {
        return QUOR_ODBC(SQLSetConnectAttr)(a0, a1, a2, a3);
    }

    SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV a0, SQLINTEGER a1, SQLPOINTER a2, SQLINTEGER a3)
    {
        return QUOR_ODBC(SQLSetEnvAttr)(a0, a1, a2, a3);
    }

    SQLRETURN SQL_API SQLStatistics(SQLHSTMT a0, SQLCHAR* a1, SQLSMALLINT a2, SQLCHAR* a3, SQLSMALLINT a4, SQLCHAR* a5,
                                    SQLSMALLINT a6, SQLUSMALLINT a7, SQLUSMALLINT a8)
    {
        return QUOR_ODBC(SQLStatistics)(a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }

    SQLRETURN SQL_API SQLTables(SQLHSTMT a0, SQLCHAR* a1, SQLSMALLINT a2, SQLCHAR* a3, SQLSMALLINT a4, SQLCHAR* a5,
                                SQLSMALLINT a6, SQLCHAR* a7, SQLSMALLINT a8)
    {
        return QUOR_ODBC(SQLTables)(a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }
}
