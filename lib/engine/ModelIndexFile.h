// Vtworg.dat, the engine's model index: the base matrix as generated (row
// and column order, types, right-hand sides, ranges, bounds and every
// coefficient, column kinds and special ordered sets), so that a case can be compared with the base and turned into
// MODIFY.DAT records numbered in matrix-file order. Binary, little-endian,
// opening with a magic text and a version word; the host saves and restores
// it with the base case. Recursion data (pools, estimates, distributions)
// gets its own section when recursion is built.
#pragma once

#include "lib/engine/LpMatrix.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qengine
{

class ModelIndexFile
{
public:
    static constexpr int kVersion = 2;

    static std::string Build(const LpMatrix& matrix);
    // False with `error` for a file that is not a model index of this
    // version or is cut short.
    static bool Parse(const std::string& bytes, LpMatrix& matrix, std::string& error);
    // `digest`, when given, gets the Digest of the bytes written.
    static bool Write(const std::string& path, const LpMatrix& matrix, std::string& error,
                      std::uint64_t* digest = nullptr);
    // A digest of an index's bytes, by which the case entry knows which kept
    // generation made the base matrix.
    static std::uint64_t Digest(std::string_view bytes);
    static bool Read(const std::string& path, LpMatrix& matrix, std::string& error);
};

} // namespace qengine
