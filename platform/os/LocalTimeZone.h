#pragma once

// Names the local time zone's file in TZ when TZ is unset, so that the C
// library reads it once: with TZ unset it checks /etc/localtime again at
// every local-time conversion (libzip converts every entry's time as it
// opens an archive, so a workbook of 1,000 sheets cost 2,000 file status
// calls). The zone is the same one; only a change of /etc/localtime while
// the program runs goes unseen. Called once at start-up, before any thread
// is started, by every program. Children started through CProcess do not
// get it: programs with their own zone code (ICU, Java) take the file's
// path for a zone name they do not know and fall back to UTC.
void FixLocalTimeZone();

// Whether `tzValue` (TZ as it stands) is the value FixLocalTimeZone set.
bool IsLocalTimeZoneFixed(const char* tzValue);
