// A small scratch text per thread, so that number-formatting functions can
// return a pointer without allocating. A text returned through it stays valid
// until the same thread formats again.
#pragma once

class CPrintBuffer
{
public:
    static constexpr int BUFFER_SIZE = 128;

    CPrintBuffer() = default;
    virtual ~CPrintBuffer() = default;

    // The calling thread's buffer of BUFFER_SIZE bytes, allocated on the
    // thread's first call and freed when the thread ends; the same pointer on
    // every later call of that thread. Null only when the allocation failed.
    static char* GetThreadBuffer();
};
