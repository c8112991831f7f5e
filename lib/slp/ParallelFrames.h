// The framing of the result messages a solver process sends the workstation
// over its connection: each message starts with its 4-byte little-endian
// total length (the field included), kParallelMinMessage to
// kParallelMaxMessage bytes (QLAVParallelSolveData.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Splits a connection's byte stream into whole messages (the length field
// included in each).
class CParallelFrameAssembler
{
public:
    // Appends the bytes; whole messages go to `messages`. False when a
    // message announces a length outside 4 B to 256 MiB (`error` says it).
    bool Feed(const char* data, std::size_t size, std::vector<std::string>& messages, std::string& error);
    // Bytes of an unfinished message held, and the buffer's size.
    std::size_t Held() const { return m_buffer.size(); }
    std::size_t Capacity() const { return m_buffer.capacity(); }

private:
    std::string m_buffer;
    std::uint32_t m_nLength = 0; // of the message being assembled; 0 until its field is whole
};
