// A temporary folder for one test, removed with everything in it.
#pragma once

#include "platform/afx/String.h"

#include <filesystem>
#include <string>

class TestFolder
{
public:
    TestFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "quor-formats-XXXXXX").string();
        // mkdtemp rewrites the X's in place, so it needs a writable buffer; on failure the path
        // stays empty and the destructor removes nothing.
        m_path = mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TestFolder()
    {
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    CString File(const char* name) const { return CString(m_path + "/" + name); }

private:
    std::string m_path;
};
