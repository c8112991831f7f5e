// What the flowsheet's fuzz target runs, shared with the replay of its corpus.
#pragma once

#include "ui/flowsheet/FlowsheetLayoutFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The layout file's parse in both name forms, and the text written back from
// whatever it kept.
inline void FuzzFlowsheetLayoutText(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool extended : {false, true})
    {
        FlowsheetLayoutData layout;
        if (ParseFlowsheetLayout(text, extended, layout))
            (void)FormatFlowsheetLayout(layout);
    }
}
