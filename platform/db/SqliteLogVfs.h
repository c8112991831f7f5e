// The file layer the program's SQLite connections that write go through: the
// system's own, with the frames of a write-ahead log written a few calls per
// commit rather than two calls per page.
#pragma once

// The layer's name for sqlite3_open_v2, registered at the first call (not as
// the default); null when it cannot be had (the system's layer is then used).
const char* SqliteLogVfsName();
