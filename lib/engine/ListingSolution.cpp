/*
 * Keeps one parsed solution behind a mutex and hands it out as a shared pointer to const, so a
 * caller's solution outlives its replacement here. Reading and parsing run outside the lock, which
 * covers only the comparison and the swap. Two threads that miss together therefore both parse,
 * and the later one's result stays.
 */
#include "lib/engine/ListingSolution.h"

#include "formats/FixedFields.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

namespace qengine
{
namespace
{

struct KeptSolution
{
    std::string path, narrow, doubles;
    bool withDoubles = false;
    std::shared_ptr<const SolutionFileData> data;
};

std::mutex g_lock;
KeptSolution g_kept;
std::atomic<long> g_parses{0};

} // namespace

std::shared_ptr<const SolutionFileData> ReadListingSolution(const CString& path, CString& error)
{
    std::string narrow;
    if (!formats::ReadWholeFile(path, narrow, error))
        return nullptr;
    std::string doubles;
    CString ignored;
    // An unreadable doubles file is no failure: its error is dropped and the solution comes from
    // the first file alone.
    const bool withDoubles = formats::ReadWholeFile(SolutionDoublesPath(path), doubles, ignored);
    if (!withDoubles)
        doubles.clear();
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (g_kept.data != nullptr && g_kept.path == path.str() && g_kept.withDoubles == withDoubles &&
            g_kept.narrow == narrow && g_kept.doubles == doubles)
            return g_kept.data;
    }
    ++g_parses;
    auto data = std::make_shared<SolutionFileData>();
    if (!ParseSolutionFile(narrow, path, *data, error))
        return nullptr;
    if (withDoubles)
        ApplySolutionDoubles(narrow, doubles, *data);
    // Declared before the lock because locals are destroyed in reverse order.
    KeptSolution replaced;
    const std::lock_guard<std::mutex> lock(g_lock);
    // What this replaces is freed once the lock is let go.
    replaced = std::move(g_kept);
    g_kept = KeptSolution();
    if (narrow.size() + doubles.size() <= kMostKeptSolutionBytes)
        g_kept = {path.str(), std::move(narrow), std::move(doubles), withDoubles, data};
    return data;
}

long ListingSolutionParses()
{
    return g_parses.load();
}

} // namespace qengine
