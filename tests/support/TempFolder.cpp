/*
 * Creates a folder of its own for a test and deletes the whole tree on destruction. A failed
 * creation throws, so a constructed object has had its folder made; the filesystem calls of the
 * destructor report into error codes that are dropped, as a destructor must not throw.
 */
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace testsupport
{

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("quor-" + prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // A test may have left read-only files or folders behind: make them
    // writable again so that everything goes.
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        std::error_code ignored;
        // Setting permissions follows a link, so links are left out to keep folders outside the
        // tree unchanged.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ec);
}

} // namespace testsupport
