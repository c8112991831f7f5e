#pragma once

#include <cstddef>

// Small blocks of the C library's heap kept by each thread for its next
// allocations of the same size. The C library keeps seven freed blocks of
// each size per thread; beyond them a free takes the heap's slow road (bins,
// merging with the neighbours, the heap's lock) and the next allocation of
// that size takes it back again: the program's objects (settings copies,
// paths, report rows, the writer's tables) and SQLite's parse trees and
// statements are made and freed by the thousand, each batch far above
// seven of a size. The program's operator new and delete outside the
// arenas' windows (MemoryArena.cpp) and SQLite's memory (SqliteBackend.cpp)
// are served from here. Every block here is an ordinary block of the C
// library's heap: any of them may be freed with free() on any thread, and
// any block from malloc() may be handed to Free.
//
// A thread keeps at most kThreadBytes (blocks counted whole, with the
// heap's 8 bytes before each) and kClassBlocks of one size. A kept block is
// in use for the heap, so it holds the page it lies on against the heap's
// trims: what a thread keeps goes back to the heap as it ends, when a
// worker thread runs out of work (ReleaseThreadBlocks), and on every
// thread when the program hands its freed memory back between pieces of
// work (ReleaseEveryThread, from ReleaseFreedMemory); kept through a
// ten-case run, the blocks raised its peak by 2 to 5 MiB.
// Programs built with a sanitizer go to the C library on every call.
namespace SmallBlocks
{
// The largest request kept (larger ones go to the C library each time).
constexpr std::size_t kLargest = 1024;
// What a thread keeps at most, in all its sizes and in one.
constexpr std::size_t kThreadBytes = std::size_t{128} << 10;
constexpr std::size_t kClassBlocks = 1024;

// A block of at least `size` bytes aligned to 16; nullptr when the heap has
// no more.
void* Allocate(std::size_t size) noexcept;
// Frees a block of the C library's heap (nullptr is ignored).
void Free(void* p) noexcept;
// Frees a block asked for with `size` bytes (from Allocate or malloc).
void FreeSized(void* p, std::size_t size) noexcept;
// The bytes the block can hold.
std::size_t UsableSize(void* p) noexcept;
// What Allocate(size) gives: UsableSize of such a block.
std::size_t RoundUp(std::size_t size) noexcept;
// The bytes this thread keeps now.
std::size_t ThreadKeptBytes() noexcept;
// Hands the blocks this thread keeps back to the heap.
void ReleaseThreadBlocks() noexcept;
// Hands this thread's blocks back now and every other thread's at its next
// allocation the keep cannot serve or its next free the keep has no room
// for, whichever comes first (a thread that waits for work has handed its
// blocks back already).
void ReleaseEveryThread() noexcept;
// Whether this build keeps blocks at all (false under a sanitizer).
bool Keeping() noexcept;
} // namespace SmallBlocks
