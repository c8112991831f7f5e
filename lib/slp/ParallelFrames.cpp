/*
 * Cuts a byte stream into messages, however the bytes are split between calls: the length field is
 * gathered first, then the remainder, with the unfinished part kept in the buffer.
 */
#include "lib/slp/ParallelFrames.h"

#include "lib/slp/QLAVParallelSolveData.h"

#include <algorithm>

bool CParallelFrameAssembler::Feed(const char* data, std::size_t size, std::vector<std::string>& messages,
                                   std::string& error)
{
    while (size > 0)
    {
        // The length field first, which may itself come in pieces.
        if (m_nLength == 0)
        {
            // While the length is 0 the buffer holds fewer than 4 bytes, so this cannot wrap.
            const std::size_t take = std::min<std::size_t>(4 - m_buffer.size(), size);
            m_buffer.append(data, take);
            data += take;
            size -= take;
            if (m_buffer.size() < 4)
                return true;
            // Bytes 2C 01 00 00 give 300; the unsigned char cast prevents sign extension.
            std::uint32_t length = 0;
            for (int k = 0; k < 4; ++k)
                length |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_buffer[static_cast<std::size_t>(k)]))
                          << (8 * k);
            if (length < kParallelMinMessage || length > kParallelMaxMessage)
            {
                error = "a message announces " + std::to_string(length) +
                        " bytes (allowed: " + std::to_string(kParallelMinMessage) + " to " +
                        std::to_string(kParallelMaxMessage) + ")";
                // The stream's message boundaries are lost here, and the rest of `data` goes
                // unread. Messages completed earlier in the call stay in `messages`.
                m_buffer.clear();
                return false;
            }
            // The buffer grows with the bytes that arrive, not with what
            // the length field announces.
            m_nLength = length;
        }
        const std::size_t take = std::min<std::size_t>(m_nLength - m_buffer.size(), size);
        m_buffer.append(data, take);
        data += take;
        size -= take;
        if (m_buffer.size() == m_nLength)
        {
            messages.push_back(std::move(m_buffer));
            // A moved-from string has unspecified contents.
            m_buffer.clear();
            m_nLength = 0;
        }
    }
    return true;
}
