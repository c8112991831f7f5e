// The PostgreSQL client library, loaded when a server connection is first
// made (the results store, a results database on a server): a run that writes a results file does not pay for binding it
// (and the libraries it needs) at every start of the program.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <string_view>

// The client library's functions the store calls.
struct CPqLibrary
{
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQbackendPID) PQbackendPID;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor;
    decltype(&::PQexec) PQexec;
    decltype(&::PQexecParams) PQexecParams;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQclear) PQclear;
    decltype(&::PQputCopyData) PQputCopyData;
    decltype(&::PQputCopyEnd) PQputCopyEnd;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQnfields) PQnfields;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQfname) PQfname;
    decltype(&::PQftype) PQftype;
    decltype(&::PQcmdTuples) PQcmdTuples;
};

// The library, loaded on the first call; null with the reason when it cannot
// be loaded or lacks a function.
const CPqLibrary* LoadPqLibrary(std::string& why);

// Appends UTF-8 text to COPY's text form: backslash, tab, newline and
// carriage return escaped, NUL (which the server's texts cannot hold) left out.
void AppendCopyEscaped(std::string& out, std::string_view utf8);
