// The exception of a failed QVT restore: names the file, the section being
// read and the byte offset at which the file stopped making sense.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class QVT_Exception : public std::runtime_error
{
public:
    QVT_Exception(std::string file, std::string section, std::uint64_t offset, const std::string& what)
        : std::runtime_error(file + ": " + what + " (section " + section + ", offset " + std::to_string(offset) + ")"),
          m_strFile(std::move(file)), m_strSection(std::move(section)), m_nOffset(offset)
    {
    }
    const std::string& File() const { return m_strFile; }
    const std::string& Section() const { return m_strSection; }
    std::uint64_t Offset() const { return m_nOffset; }

private:
    std::string m_strFile;
    std::string m_strSection;
    std::uint64_t m_nOffset;
};
