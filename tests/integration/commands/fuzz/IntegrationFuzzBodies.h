// The bodies of the integration commands' fuzz targets, shared with the
// ordinary tests that replay their committed corpora.
#pragma once

#include "integration/PublishPlan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The bytes as Publish Plan's plan-types XML: read or refused, never more
// names than the text has elements.
inline void FuzzPlanTypes(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::vector<CString> names;
    if (!ReadPlanTypes(xml, names))
        return;
    if (names.size() > static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '<')))
        std::abort();
}
