// The bodies of the run's fuzz targets, shared with the ordinary tests that
// replay their committed corpora.
#pragma once

#include "run/CaseStackWorkers.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A number as the hand-back writes it (17 digits) and reads it back: the same,
// NaN as NaN.
inline bool SameHandedBackNumber(double a, double b)
{
    return a == b || (a != a && b != b);
}

// A stack worker's hand-back file of case 1 (StackedCase000001.txt, with the
// case's outcome, engine messages, recursion passes and run log text): what
// reads is written and read back as itself.
inline void FuzzStackedCase(const uint8_t* data, size_t size)
{
    using namespace standardrun;
    const CString name = StackedCaseFileName(1);
    (void)testsupport::FuzzInputFile(data, size, name.str());
    const CString folder(testsupport::FuzzFolder().string().c_str());
    StackedCaseHandBack handBack, again;
    CString error;
    if (!ReadStackedCase(folder, 1, handBack, error))
        return;
    const CString copy((testsupport::FuzzFolder() / "again").string().c_str());
    std::filesystem::create_directories(copy.str());
    if (!WriteStackedCase(copy, handBack, error) || !ReadStackedCase(copy, 1, again, error))
        std::abort();
    const CRunCaseOutcome &o = handBack.outcome, &a = again.outcome;
    if (a.caseNumber != o.caseNumber || a.title != o.title || a.statusCode != o.statusCode ||
        !SameHandedBackNumber(a.objective, o.objective) || a.passes != o.passes ||
        a.itemsOutOfTolerance != o.itemsOutOfTolerance || !SameHandedBackNumber(a.seconds, o.seconds) ||
        a.infeasibleRows != o.infeasibleRows || a.notExported != o.notExported || again.log != handBack.log ||
        again.messages.size() != handBack.messages.size() || again.passes.size() != handBack.passes.size())
        std::abort();
    for (std::size_t k = 0; k < handBack.messages.size(); ++k)
    {
        const HandedBackMessage &m = handBack.messages[k], &n = again.messages[k];
        if (n.code != m.code || n.message != m.message || n.row != m.row || n.column != m.column ||
            n.model != m.model || n.tables != m.tables)
            std::abort();
    }
    for (std::size_t k = 0; k < handBack.passes.size(); ++k)
    {
        const RunPassRecord &p = handBack.passes[k], &q = again.passes[k];
        if (q.pass != p.pass || !SameHandedBackNumber(q.objective, p.objective) ||
            q.itemsOutOfTolerance != p.itemsOutOfTolerance || !SameHandedBackNumber(q.seconds, p.seconds))
            std::abort();
    }
}

// A worker's run log text (its first byte the case number): the case's part
// is empty, or starts at a line "CASE <n>: " of the log and runs up to the
// next "CASE" line.
inline void FuzzStackedCaseLog(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const int caseNumber = data[0];
    const std::string log(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string part = standardrun::StackedCaseLogPart(log, caseNumber);
    if (part.empty())
        return;
    const std::string head = "CASE " + std::to_string(caseNumber) + ": ";
    if (part.compare(0, head.size(), head) != 0 || ("\n" + log).find("\n" + part) == std::string::npos ||
        part.find("\nCASE ") != std::string::npos)
        std::abort();
}
