// The model index of a base matrix of several megabytes, written a chunk at a
// time and read back: the same rows, columns, names and coefficients, each
// name found again at its place, column kinds and sets included.
#include "lib/engine/ModelIndexFile.h"

#include "platform/os/HeldWorkFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

TEST(ModelIndexFile, ALargeMatrixWrittenInChunksReadsBackWhole)
{
    qengine::LpMatrix m;
    for (int i = 1; i <= 2000; ++i)
    {
        const int r = m.AddRow("VBAL" + std::to_string(i), 'L');
        m.Row(r).rhs = i % 5 == 0 ? 1.5 : 0.0;
    }
    for (int j = 0; j < 60000; ++j)
    {
        const int c = m.AddColumn("S" + std::to_string(j));
        m.Set(c, 0, -0.25 * (j % 7));
        m.Set(c, 1 + j % 2000, 1);
        m.Set(c, 1 + (j * 7) % 2000, -0.6);
        m.Column(c).upper = j % 3 == 0 ? 50.0 : qengine::kInfinity;
        m.Column(c).kind = "CIBS"[j % 4];
    }
    m.Sets().push_back({"SOS1", 2, 0, {{4, 1.0}, {9, 2.0}}});
    ASSERT_EQ(m.AddColumn("S17"), 17) << "an existing name is found, not added";
    const std::string bytes = qengine::ModelIndexFile::Build(m);
    ASSERT_GT(bytes.size(), 2u << 20);

    testsupport::TempFolder dir("model-index");
    std::string error;
    ASSERT_TRUE(qengine::ModelIndexFile::Write(dir.File("Vtworg.dat"), m, error)) << error;
    qengine::LpMatrix read;
    ASSERT_TRUE(qengine::ModelIndexFile::Read(dir.File("Vtworg.dat"), read, error)) << error;
    EXPECT_TRUE(qengine::ModelIndexFile::Build(read) == bytes);
    ASSERT_EQ(read.ColumnCount(), 60000);
    for (int j : {0, 1, 4095, 59999})
        EXPECT_EQ(read.FindColumn("S" + std::to_string(j)), j);
    EXPECT_EQ(read.FindRow("VBAL2000"), 2000);
    EXPECT_EQ(read.FindRow("VBAL2001"), -1);
    EXPECT_EQ(read.Column(6).kind, 'B');
    ASSERT_EQ(read.Sets().size(), 1u);
    EXPECT_EQ(read.Sets()[0].type, 2);
    EXPECT_EQ(read.Sets()[0].members[1].first, 9);
    // Cut short within the sets: refused, not half read.
    EXPECT_FALSE(qengine::ModelIndexFile::Parse(bytes.substr(0, bytes.size() - 4), read, error));
}

// An index written where the run holds its work files is held whole, as
// Build makes it, and read back from memory; one past the held files' limit
// goes to the folder (the same bytes as the road that copied every chunk).
TEST(ModelIndexFile, AHeldIndexHoldsTheBytesItIsBuiltOf)
{
    testsupport::TempFolder dir("model-index-held");
    const std::string path = dir.File("Vtworg.dat");
    heldfiles::CHeldWorkFiles held(dir.str(), {"Vtworg.dat"});
    ASSERT_TRUE(held.Active());
    for (const auto& [columns, inMemory] : {std::pair{5, true}, std::pair{3000, true}, std::pair{40000, false}})
    {
        qengine::LpMatrix m;
        for (int i = 1; i <= 50; ++i)
            m.AddRow("R" + std::to_string(i), 'E');
        for (int j = 0; j < columns; ++j)
        {
            const int c = m.AddColumn("X" + std::to_string(j));
            m.Set(c, j % 50, 0.5 + j);
            m.Set(c, (j * 3 + 1) % 50, -1.0);
        }
        const std::string bytes = qengine::ModelIndexFile::Build(m);
        std::string error;
        ASSERT_TRUE(qengine::ModelIndexFile::Write(path, m, error)) << error;
        const auto kept = heldfiles::Read(path);
        ASSERT_EQ(kept != nullptr, inMemory) << columns << " columns, " << bytes.size() << " bytes";
        if (kept)
        {
            EXPECT_TRUE(*kept == bytes) << columns << " columns";
        }
        qengine::LpMatrix read;
        ASSERT_TRUE(qengine::ModelIndexFile::Read(path, read, error)) << error;
        EXPECT_TRUE(qengine::ModelIndexFile::Build(read) == bytes) << columns << " columns";
    }
}

} // namespace
