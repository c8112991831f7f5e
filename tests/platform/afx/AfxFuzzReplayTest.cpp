// Replays the committed fuzz corpora of CArchive through the same code
// as the fuzz targets, so that every input a fuzz run kept stays harmless here too.
#include "tests/platform/afx/fuzz/AfxFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
void Replay(const char* folder, void (*body)(const uint8_t*, size_t))
{
    testsupport::ReplayFuzzCorpus(std::string("afx/fuzz/") + folder, body);
}

TEST(AfxFuzzReplay, Archive)
{
    Replay("archive", FuzzArchiveBytes);
}
} // namespace
