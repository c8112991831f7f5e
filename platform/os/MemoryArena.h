#pragma once

#include <cstddef>

// Arenas of large mapped blocks for memory whose life is one piece of work:
// a case's result tree is filled on the run thread among allocations that
// outlive the case, and once the tree is freed its pages stayed pinned by
// them in the thread's heap, which grew in pieces case by case. While a
// window is open, every operator new of the thread that opened it (every
// form but those of an alignment above the default) is served from the
// window's own arena; allocations of other threads, and of this thread
// outside the window, are served as before. Memory freed inside the window
// by its thread is reused by size class; an arena's blocks are handed back
// as they empty once the window is closed (to a small pool that the next
// windows take their blocks from, the rest to the system), and the whole
// arena goes with its last allocation, whichever thread frees it. An allocation
// that outlives the others keeps its block mapped and stays valid.
//
// A window is a scope on one thread; windows nest (the inner one's arena
// serves until it closes). Programs built with a sanitizer keep the C++
// library's allocation functions: there a window serves nothing.
class CMemoryArenaWindow
{
public:
    CMemoryArenaWindow();
    ~CMemoryArenaWindow();
    CMemoryArenaWindow(const CMemoryArenaWindow&) = delete;
    CMemoryArenaWindow& operator=(const CMemoryArenaWindow&) = delete;

    // Whether this window's allocations come from an arena (false when the
    // address range could not be reserved, or in a sanitized build).
    bool Serving() const { return m_pArena != nullptr; }

private:
    void* m_pArena = nullptr;
    void* m_pPrevious = nullptr;
};

namespace MemoryArenas
{
// Whether p lies in an arena's address range (one comparison).
bool Holds(const void* p);
// The bytes of arena blocks mapped now, in every arena.
std::size_t MappedBytes();
// Emptied blocks wait in a pool for the next windows rather than going back
// to the system at once: PooledBytes is what their pages may hold resident
// (what their uses touched), at most kPoolLimit; a block beyond it goes back.
// Blocks mapped ahead and never touched count nothing. A small process (its
// peak resident below kSmallProcessPeak so far) keeps up to
// kSmallProcessPoolLimit: there every hand-back and the faults of the pages
// touched again after it cost more than the pages kept, and the pool cannot
// take such a process above kSmallProcessPeak + kSmallProcessPoolLimit. Once
// the process's peak has reached kSmallProcessPeak, the pool goes back to
// kPoolLimit at a later hand-back or ReleaseFreePages (the peak is looked at
// now and then, not at every call).
constexpr std::size_t kPoolLimit = std::size_t{1} << 20;
constexpr std::size_t kSmallProcessPoolLimit = std::size_t{16} << 20;
constexpr std::size_t kSmallProcessPeak = std::size_t{48} << 20;
std::size_t PooledBytes();
// Hands back every block of the pool.
void ReleasePool();
// The same less the free pages already handed back inside blocks that a
// longer-lived allocation holds.
std::size_t HeldBytes();
// The arenas alive: open, or closed with allocations not yet freed.
std::size_t LiveArenas();
// Hands back the whole free pages of blocks that closed arenas still hold
// for a few allocations that outlive them; a small process (see above)
// keeps them.
void ReleaseFreePages();
} // namespace MemoryArenas
