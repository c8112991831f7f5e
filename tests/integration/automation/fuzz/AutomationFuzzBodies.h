// The body of the fuzz target of the case XML an automation client sends,
// shared with the corpus replay of the ordinary test build: the cases read
// are merged into a model's cases as the case table update does.
#pragma once

#include "integration/automation/CaseTableUpdate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline void FuzzCaseXml(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    CRawCaseArray incoming;
    std::vector<int> amend;
    CString error;
    if (!ReadCaseUpdateXml(xml, "MODEL", incoming, amend, error))
        return;
    CRawCaseArray existing;
    (void)ReadCaseUpdateXml(xml, "MODEL", existing, amend, error);
    for (int k = 0; k < incoming.GetSize() && k < existing.GetSize(); ++k)
        (void)AmendRawCase(*existing.GetAt(k), *incoming.GetAt(k));
}
