/*
 * Writes an exchange file as fixed-width text lines. Open with kind 0 creates the file; the write
 * methods then build a whole line and pass it to WriteLine, which alone writes to the stream.
 * Failures are kept in m_error, so a caller can learn the cause after a FALSE.
 */
#include "host/SimulatorFile.h"

#include "formats/FixedFields.h"
#include "platform/afx/File.h"
#include "util/ModelFolderFiles.h"
#include "platform/os/NoFollowFile.h"

#include <cerrno>
#include <cstdio>

namespace
{
constexpr double kNotSet = 1e30;
} // namespace

CSimulatorFile::~CSimulatorFile()
{
    Close();
}

CString CSimulatorFile::MakePath(const CString& name, const CString& part, const CString& modelName, BOOL input)
{
    CString file = name;
    if (!part.IsEmpty())
        file += "_" + part;
    file += input ? "_Inp" : "_Out";
    return GetModelFilePathIn(modelName.GetString(), file.GetString(), "txt");
}

BOOL CSimulatorFile::Open(const CString& name, const CString& part, const CString& modelName, int kind, BOOL input)
{
    Close();
    m_kind = kind;
    m_input = input;
    // Kinds 1 and 2 keep this bare name as the path and leave the stream null, so a later write
    // fails with error 3.
    m_path = name;
    if (kind == 1 || kind == 2)
        return TRUE;
    if (kind != 0)
    {
        m_error = 1;
        return FALSE;
    }
    m_path = MakePath(name, part, modelName, input);
    const std::string native = CFile::ToNativePath(m_path.GetString());
    // A missing old file is no failure; any other failed removal stops here, before the path is
    // opened.
    if (std::remove(native.c_str()) != 0 && errno != ENOENT)
    {
        m_error = 2;
        return FALSE;
    }
    m_file = OpenFileNoFollow(native.c_str(), false);
    if (m_file == nullptr)
    {
        m_error = 2;
        return FALSE;
    }
    return TRUE;
}

std::string CSimulatorFile::FormatExchangeValue(double value)
{
    std::string text = formats::FormatExp(value, 6, false);
    // The sign goes in before the padding, or it would stand ahead of the blanks: 1.5 gives
    // +1.500000e+00, then one leading blank.
    if (!text.empty() && text[0] != '-')
        text.insert(text.begin(), '+');
    return formats::PadLeft(text, 14);
}

BOOL CSimulatorFile::WriteLine(const std::string& line)
{
    if (m_file == nullptr || std::fwrite(line.data(), 1, line.size(), m_file) != line.size())
    {
        m_error = 3;
        return FALSE;
    }
    return TRUE;
}

BOOL CSimulatorFile::WriteInputValue(const CString& tag, double value)
{
    std::string line = formats::PadRight(tag.GetString(), 16);
    // Sixteen blanks match the two separators and the 14-character number.
    if (value == kNotSet)
        line.append(16, ' ');
    else
        line += "  " + FormatExchangeValue(value);
    return WriteLine(line + "\n");
}

BOOL CSimulatorFile::WriteInputText(const CString& tag, const CString& text)
{
    return WriteLine(formats::PadRight(tag.GetString(), 16) + "  " + text.GetString() + "\n");
}

BOOL CSimulatorFile::WriteValue(const CString& row, const CString& column, double value)
{
    std::string line = formats::PadRight(row.GetString(), 8) + "  " + formats::PadRight(column.GetString(), 8);
    if (value == kNotSet)
        line.append(13, ' ');
    else
        line += "  " + FormatExchangeValue(value);
    return WriteLine(line + "\n");
}

BOOL CSimulatorFile::Close()
{
    if (m_file != nullptr)
    {
        // Buffered data may reach the disk only here, so a late write failure shows up in m_error
        // alone; an earlier error is kept.
        if (std::fclose(m_file) != 0 && m_error == 0)
            m_error = 3;
        m_file = nullptr;
    }
    return TRUE;
}
