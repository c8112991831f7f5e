// Test packages: parts (name, text) zipped into a temporary file, returned
// as the file's bytes.
#pragma once

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport
{

template <class Parts>
std::vector<unsigned char> ZipPackageBytes(const Parts& parts)
{
    const TempFolder folder("xlsx");
    const std::string path = folder / "book.xlsx";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has one to
    // return.
    EXPECT_NE(z, nullptr);
    for (const auto& [name, text] : parts)
    {
        // libzip reads the buffer at zip_close and neither copies nor frees it here, so the texts
        // in parts must live until then.
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The file is written by this call, so it has to come before the read.
    EXPECT_EQ(zip_close(z), 0);
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
