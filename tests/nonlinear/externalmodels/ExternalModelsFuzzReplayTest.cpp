// Replays the committed fuzz corpora of the external models' files through
// the same code as the fuzz targets.
#include "tests/nonlinear/externalmodels/fuzz/QorbFuzzBodies.h"
#include "tests/nonlinear/externalmodels/fuzz/RigorousFuzzBodies.h"
#include "tests/support/FuzzReplay.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace
{
TEST(ExternalModelsFuzzReplay, RigorousModels)
{
    testsupport::ReplayFuzzCorpus("externalmodels/fuzz/rigorous", FuzzRigorousModel);
}

TEST(ExternalModelsFuzzReplay, QorbFiles)
{
    QorbFuzzEngine engine(QUOR_ZEQA_TEST_ENGINE, testsupport::TestDataDir() / "zeqa" / "yield.blk");
    static QorbFuzzEngine* current = nullptr;
    current = &engine;
    testsupport::ReplayFuzzCorpus("externalmodels/fuzz/qorb",
                                  [](const uint8_t* data, size_t size) { current->Read(data, size); });
}
} // namespace
