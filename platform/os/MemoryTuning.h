#pragma once

#include <cstddef>

// Sets how the C library's allocator hands memory back to the system: a
// run allocates and frees the same large buffers again and again (each
// generation, solve and export), and pages handed back are paid for again
// in page faults when next touched. Memory freed at the top of a heap is
// kept for reuse up to 8 MB, and blocks of up to 32 MB come from the heap
// rather than from mappings of their own. Called once, at start-up, by
// every program, on its main thread, whose heap then fills its first 2 MB
// in a huge page (GrowHeapInHugePages).
void TuneMemoryAllocator();

// For a thread that fills megabytes of its heap (the main thread, the
// results writer), called before it does: the heap of the calling thread
// fills on from its next 2 MB boundary, where its fresh space ahead allows
// (the space below held by a block never touched nor freed: address space,
// no memory; the main heap's space past the program break is fresh), and is
// grown by 4 MB ahead with no page touched, its first hugeSpans whole 2 MB
// spans advised for huge pages (AdviseHugePages).
void GrowHeapInHugePages(std::size_t hugeSpans = 2);

// Advises the system to back the whole 2 MB spans of the untouched block
// [block, block + size) with huge pages (transparent huge pages, where the
// system gives them to memory that asks): the first touch of such a span
// then fills it with one fault, where pages of 4 KB took 512, each a trap
// and a zeroing of its own (2.5 ms against 0.15-0.4 ms for 4 MB here). Only
// for a block that is filled densely once it is reached: a heap's space
// ahead of its top, which a busy thread fills in order.
void AdviseHugePages(void* block, std::size_t size);

// Hands the memory freed so far back to the system, in every thread's heap:
// called after a large piece of work whose blocks are not needed again soon
// (a case's reports, a case's write), so that what one case's work freed is
// not kept beside the next case's while the thresholds above keep it; and
// before a piece of work that fills fresh pages of its own for a short while
// (a cold LP solve's presolve), so that they do not come on top of it.
// The threads' kept small blocks (SmallBlocks) go back to the heap first.
// A process resident in less than 64 MB keeps what it freed for reuse:
// handing it back would cost more than it saves. A larger one keeps, from
// its first call on, at most 1 MB freed at the top of each heap: a thread's
// heap gives its top back on the frees of its blocks, never here.
void ReleaseFreedMemory();
