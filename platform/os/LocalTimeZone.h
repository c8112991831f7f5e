#pragma once

// Names the local time zone's file in TZ when TZ is unset, so that the C
// library reads it once: with TZ unset it checks /etc/localtime again at
// every local-time conversion (libzip converts every entry's time as it
// opens an archive, so a workbook of 1,000 sheets cost 2,000 file status
// calls). The zone is the same one; only a change of /etc/localtime while
// the program runs goes unseen. Called once at start-up, before any thread
// is started, by every program; children inherit the same zone.
void FixLocalTimeZone();
