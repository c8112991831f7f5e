#pragma once

// Connection strings: "key=value;key=value" as ODBC and OLE DB take them.
// Built part by part with every value escaped, so that a value holding ";",
// "=" or braces cannot add a key of its own; parsed back the same way.
// Passwords are masked whenever a connection string is shown or logged.

#include <utility>
#include <vector>

#include "platform/afx/String.h"

using CDbConnectParts = std::vector<std::pair<CString, CString>>;

// The value as it may stand in a connection string: in braces (with "}"
// doubled) when it holds a character that would end or change the part.
CString EscapeConnectValue(const CString& strValue);

// "k1=v1;k2=v2" of the parts, values escaped; empty values are kept.
CString BuildConnectString(const CDbConnectParts& parts);

// Splits a connection string into its parts; values in braces or quotes are
// unescaped. A leading "ODBC;" is dropped. False on an unterminated brace or quote.
bool ParseConnectString(const CString& strConnect, CDbConnectParts& parts);

// The value of a key (compared without regard to case); empty when missing.
CString FindConnectValue(const CDbConnectParts& parts, const CString& strKey, bool* pFound = nullptr);

// The connection string with every password value replaced by "*****", for
// messages and logs: the value of every key that names a password, and a
// password a value carries itself (a URL's "user:password@", "SET
// password='...'").
CString MaskConnectString(const CString& strConnect);

// The connection string without its password parts, for a command line,
// and with the passwords other values carry masked as above (unchanged when
// it holds no password; empty when it does not parse, since a password could
// then sit anywhere in it).
CString WithoutConnectPasswords(const CString& strConnect);

// The connection string with the PostgreSQL driver's logs asked off
// ("Debug=0;CommLog=0" added) when it names that driver or a data source,
// which may be one: the packaged driver's own settings switch its
// communication log (a file in /tmp) on for every connection that does not
// ask otherwise. The driver still follows its installed settings once the
// last connection that asked is closed (it notes the connection's end in
// that file): KeepOdbcDriverLogsOff (OdbcDriverLogs.h) turns those off. A
// string that sets either key itself, or does not parse, is left as it is.
CString WithoutDriverLogs(const CString& strConnect);
