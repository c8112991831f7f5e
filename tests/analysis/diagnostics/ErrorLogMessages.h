// The engine's messages the error log export tests write: a warning that
// names three tables (one of them empty) with its lead-in, and an error that
// names none, both at row ROWA and column COLB.
#pragma once

#include "analysis/diagnostics/ErrorAssistant.h"

#include <memory>
#include <vector>

namespace errorlogtest
{

inline void AddMessage(const char* code, const char* text, const std::vector<const char*>& tables)
{
    auto m = std::make_unique<CErrorMessage>();
    m->m_strCode = code;
    m->m_strMessage = text;
    m->m_strRow = "ROWA";
    m->m_strColumn = "COLB";
    for (const char* t : tables)
        m->m_aTables.Add(t);
    GetEngineMessages().Add(std::move(m));
}

// The engine's messages emptied, then the warning W20 and the error E10.
inline void SetTheTwoMessages()
{
    GetEngineMessages().RemoveAll();
    AddMessage("W20", "*** W20. Cost missing", {"BUY", "", "CAPS"});
    AddMessage("E10", "Bound crossed", {});
}

} // namespace errorlogtest
