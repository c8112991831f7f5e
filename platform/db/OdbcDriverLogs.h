#pragma once

// The PostgreSQL ODBC driver keeps two logs of its own (psqlodbc_*.log, the
// communication log, and mylog_*.log, the debug log, both in /tmp unless its
// Logdir says otherwise), switched on for a whole process by the Debug and
// CommLog entries of its section in the driver registry (odbcinst.ini:
// "PostgreSQL Unicode" for psqlodbcw.so, "PostgreSQL ANSI" for psqlodbca.so,
// whatever driver name a connection gives). A connection's own
// "Debug=0;CommLog=0" holds only while it is open: once the last connection
// that asked is closed the driver goes back to the registry's switch and
// notes the close in the log. Debian installs both sections with CommLog=1.
//
// When the registry switches either log on, the program's connections read a
// copy of it instead: the same file, every section as it stands, with those
// two entries of the PostgreSQL sections at 0. The copy is kept in the
// user's cache folder ($XDG_CACHE_HOME/quor, else ~/.cache/quor) and
// named by its content; unixODBC is pointed to it by ODBCINSTINI (a name
// inside the registry's folder, so reached from there), which leaves the
// data sources (odbc.ini) and the user's own registry (~/.odbcinst.ini) as
// they are. A registry that switches no log on is used as it is.

#include <string>

// Called before every ODBC environment the program allocates: unixODBC
// reads where its registry is once per process, at its first use. Writes
// the copy again when it is missing or the registry changed. Never fails: a
// registry or cache folder that cannot be read or written leaves the
// registry in use as it is.
void KeepOdbcDriverLogsOff();

// The registry text with the PostgreSQL sections' Debug and CommLog at 0;
// empty when the text switches neither log on (nothing to change).
std::string OdbcRegistryWithoutDriverLogs(const std::string& text);
