// The solver's reader of MPS matrix files: fixed and free form, one or two
// name/value pairs per record, RANGES, integer markers, every bound type,
// OBJSENSE/OBJNAME and an SOS section. Errors name the file and the line.
#pragma once

#include "platform/lp/MpsModel.h"

#include <cstddef>
#include <string>

namespace lp
{

struct MpsReadOptions
{
    // Auto reads the free form and, when that fails, the fixed form (names
    // with blanks in them); the free form's message is reported if both fail.
    enum class Format
    {
        Auto,
        Free,
        Fixed
    };
    Format format = Format::Auto;
    // The system's own matrix carries the byte 0xFF at offset 67 (the 68th
    // byte) of its NAME line; a file without it is refused.
    bool requireMarkerByte = false;
    // MIP form: integer markers, LI/UI/BV/SC column types and SOS are read.
    // LP form: the bounds are kept and every column is continuous.
    bool readColumnTypes = true;
    // Columns between INTORG and INTEND markers without a bound of their own
    // get the upper bound 1 when set (the older convention); infinite otherwise.
    bool markerIntegersBinary = false;
    // Cap of the first capacity estimated from the file size (0: none). The
    // arrays grow past it as needed.
    std::size_t entryCapacityLimit = 0;
};

class MpsReader
{
public:
    explicit MpsReader(MpsReadOptions options = {}) : m_options(options) {}

    // Reads the file at `path` (file-system path). On failure returns false
    // and `error` reads "<path>(<line>): <text>" (line 0: the file as a whole).
    bool Read(const std::string& path, MpsModel& model, std::string& error) const;
    // Reads from text already in memory; `displayName` names it in messages.
    bool ReadText(const std::string& text, const std::string& displayName, MpsModel& model, std::string& error) const;

    // True when the file has at least 68 bytes and the 68th is 0xFF.
    static bool HasMarkerByte(const std::string& path);
    // Entries expected in a matrix file of `fileSize` bytes: (size - 1) / 38 + 1.
    static std::size_t EstimateEntries(std::size_t fileSize);

private:
    MpsReadOptions m_options;
};

} // namespace lp
