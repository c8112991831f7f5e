#pragma once

// Sets how the C library's allocator hands memory back to the system: a
// run allocates and frees the same large buffers again and again (each
// generation, solve and export), and pages handed back are paid for again
// in page faults when next touched. Memory freed at the top of a heap is
// kept for reuse up to 8 MB, and blocks of up to 32 MB come from the heap
// rather than from mappings of their own. Called once, at start-up, by
// every program.
void TuneMemoryAllocator();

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
