// Named string ids of the program's string table.
// Ids without a name here are used by number where they are needed.
#pragma once

#include "platform/afx/Types.h"

constexpr UINT IDS_NO_MODEL = 1;            // "(No Model)"
constexpr UINT IDS_FILE_MAINTAINED_BY_QUOR = 66;

constexpr UINT IDS_ERROR = 10001;           // caption of warnings: "Error"
constexpr UINT IDS_WARNING = 10012;         // default caption of notices: "Warning"

// Texts of the file error causes 0 to 14 ("%1" is the file name).
constexpr UINT IDS_FILEERROR_NONE = 10281;
constexpr UINT IDS_FILEERROR_GENERIC = 10282;
constexpr UINT IDS_FILEERROR_FILENOTFOUND = 10283;
constexpr UINT IDS_FILEERROR_BADPATH = 10284;
constexpr UINT IDS_FILEERROR_TOOMANYOPENFILES = 10285;
constexpr UINT IDS_FILEERROR_ACCESSDENIED = 10286;
constexpr UINT IDS_FILEERROR_INVALIDFILE = 10287;
constexpr UINT IDS_FILEERROR_REMOVECURRENTDIR = 10288;
constexpr UINT IDS_FILEERROR_DIRECTORYFULL = 10289;
constexpr UINT IDS_FILEERROR_BADSEEK = 10290;
constexpr UINT IDS_FILEERROR_HARDIO = 10291;
constexpr UINT IDS_FILEERROR_SHARINGVIOLATION = 10292;
constexpr UINT IDS_FILEERROR_LOCKVIOLATION = 10293;
constexpr UINT IDS_FILEERROR_DISKFULL = 10294;
constexpr UINT IDS_FILEERROR_ENDOFFILE = 10295;

constexpr UINT IDS_YES = 10296;
constexpr UINT IDS_NO = 10297;

// Text viewer status texts.
constexpr UINT IDS_TXT_PAGE_LINE_COL = 7070;    // "Pg %1, Ln %2, Col %3"
constexpr UINT IDS_TXT_LINE_COL = 7071;         // "Ln %1, Col %2"
constexpr UINT IDS_TXT_NOT_FOUND = 7072;        // "The string '%1' was not found."
constexpr UINT IDS_TXT_BANNER = 7073;
constexpr UINT IDS_TXT_CONTENTS = 7074;
constexpr UINT IDS_TXT_PASSED_START = 7075;
constexpr UINT IDS_TXT_PASSED_END = 7076;

// Framework ids.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;     // "For Help, press F1"
constexpr UINT AFX_IDS_SCCLOSE = 61190;
constexpr UINT AFX_IDS_PREVIEW_CLOSE = 61445;
