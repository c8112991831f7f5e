// Replays the committed fuzz corpora of the nonlinear store's files through
// the same code as the fuzz targets.
#include "tests/lib/nlmodel/fuzz/NlmodelFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(NlmodelFuzzReplay, Corpora)
{
    testsupport::ReplayFuzzCorpus("nlmodel/fuzz/qvt", FuzzQvtProblem);
    testsupport::ReplayFuzzCorpus("nlmodel/fuzz/qvz", FuzzQvzCases);
    testsupport::ReplayFuzzCorpus("nlmodel/fuzz/parameters", FuzzParameterList);
}
} // namespace
