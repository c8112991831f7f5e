#pragma once

#include <cstddef>

// Small blocks of the C library's heap kept by each thread for its next
// allocations of the same size. The C library keeps seven freed blocks of
// each size per thread; beyond them a free takes the heap's slow road (bins,
// merging with the neighbours, the heap's lock) and the next allocation of
// that size takes it back again: SQLite's parse trees and statements are made
// and freed by the thousand, and its memory is served from here
// (SqliteBackend.cpp). Every block here is an ordinary block of the C
// library's heap: any of them may be freed with free(), and any block from
// malloc() may be handed to Free. A thread keeps at most kThreadBlocks blocks
// (kClassBlocks of one size), and gives them back to the heap as it ends; the
// bound is in blocks, not bytes, a kept block pinning the page it lies on.
// The program's operator new does not come here: served from the keep, the
// program's objects raised a ten-case run's peak by 2 to 5 MiB (whatever
// the bound), SQLite's memory alone by nothing measurable.
// Programs built with a sanitizer go to the C library on every call.
namespace SmallBlocks
{
// The largest request kept (larger ones go to the C library each time).
constexpr std::size_t kLargest = 1024;
// What a thread keeps at most, in all its sizes and in one.
constexpr std::size_t kThreadBlocks = 256;
constexpr std::size_t kClassBlocks = 64;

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
// Whether this build keeps blocks at all (false under a sanitizer).
bool Keeping() noexcept;
} // namespace SmallBlocks
