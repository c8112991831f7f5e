// The bodies of the database layer's fuzz targets, shared with the ordinary
// tests that replay their committed corpora.
#pragma once

#include "platform/db/SqliteImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The bytes as the image of an empty database that the results files start
// from (the kept results template, checked before use): read twice, the same
// catalogue, each entry of a kind a catalogue holds.
inline void FuzzSqliteImage(const uint8_t* data, size_t size)
{
    const std::string image(reinterpret_cast<const char*>(data), size);
    std::vector<CSqliteCatalogueEntry> catalogue, again;
    CString error;
    if (!ReadEmptySqliteImage(image, catalogue, error))
    {
        if (error.IsEmpty())
            std::abort();
        return;
    }
    if (!ReadEmptySqliteImage(image, again, error) || again.size() != catalogue.size())
        std::abort();
    for (std::size_t k = 0; k < catalogue.size(); ++k)
    {
        const CSqliteCatalogueEntry& e = catalogue[k];
        if (e.type != again[k].type || e.name != again[k].name || e.sql != again[k].sql)
            std::abort();
        if (e.type != "table" && e.type != "index" && e.type != "view" && e.type != "trigger")
            std::abort();
    }
}
