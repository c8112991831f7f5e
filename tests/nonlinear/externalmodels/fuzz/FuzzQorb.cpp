// The engine and the block file are named by QUOR_ZEQA_TEST_ENGINE and
// QUOR_TEST_DATA_DIR. With QUOR_FUZZ_SEED_DIR set, the target first writes
// there the block's own archive in every layout (a corpus to start from).
#include "tests/nonlinear/externalmodels/fuzz/QorbFuzzBodies.h"

#include <fstream>

namespace
{
QorbFuzzEngine& Engine()
{
    static QorbFuzzEngine* engine =
        new QorbFuzzEngine(QUOR_ZEQA_TEST_ENGINE, std::filesystem::path(QUOR_TEST_DATA_DIR) / "zeqa" / "yield.blk");
    return *engine;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine is loaded before the first input: made inside the first
    // run, its allocations would look like that input's leak.
    Engine();
    if (const char* seeds = std::getenv("QUOR_FUZZ_SEED_DIR"))
        for (size_t k = 0; k < std::size(kQorbFuzzVersions); ++k)
        {
            std::vector<uint8_t> bytes = Engine().Archive(kQorbFuzzVersions[k]);
            bytes.insert(bytes.begin(), static_cast<uint8_t>(k));
            std::ofstream(std::filesystem::path(seeds) / ("layout" + std::to_string(k)), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine().Read(data, size);
    return 0;
}
