/*
 * Serves scratch text from a thread_local pointer; a failed allocation is tried again next call.
 */
#include "util/PrintBuffer.h"

#include <memory>
#include <new>

char* CPrintBuffer::GetThreadBuffer()
{
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer)
    {
        buffer.reset(new (std::nothrow) char[BUFFER_SIZE]);
        if (buffer)
            buffer[0] = '\0';
    }
    return buffer.get();
}
