// The bodies of the fuzz targets of the SLP library's readers, shared with
// the corpus replay of the ordinary test build: the result message a solver
// process sends the workstation (read from the network), the RVQ file and
// the solver's options file, and the framing of the messages on the
// listener's connections.
#pragma once

#include "lib/slp/ParallelFrames.h"
#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/QLAV_Control.h"
#include "lib/slp/RvqFile.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// A message that unpacks packs again into one that unpacks to the same bytes.
inline void FuzzParallelSolveData(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CQLAVParallelSolveData first;
    std::string error;
    if (!first.Unpack(bytes, error))
        return;
    const std::string packed = first.Pack();
    CQLAVParallelSolveData second;
    if (!second.Unpack(packed, error) || second.Pack() != packed)
        std::abort(); // what was packed does not read back as itself
}

inline void FuzzRvqText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRvqData rvq;
    std::string error;
    if (ParseRvqFile(text, rvq, error))
        (void)FormatRvqFile(rvq);
}

// An options file read over the options a run sets: either it is refused,
// naming the file and a line, and every option stays as it was, or it is
// taken whole.
inline void FuzzOptionsFile(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "QLAV_Options_STD.dat");
    IQLAV_Control control;
    control.SetOption("LINEARINITSOLVE", "1");
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
    if (control.ReadOptionsFile(path, true) == 0)
        return;
    std::string error, value;
    control.GetErrorMessage(1, error);
    if (error.rfind(path + "(", 0) != 0)
        std::abort(); // the refusal does not name the file and its line
    if (control.GetOption("LINEARINITSOLVE", value) != 0 || value != "1" ||
        control.GetOption("OPTDIRECTION", value) != 0 || value != "MAXIMIZE")
        std::abort(); // a refused file changed an option
}

// The bytes of a connection, cut into pieces whose sizes the input's own
// bytes choose, frame into the same messages as the bytes fed whole; every
// message carries its own length, and what is not framed is held, never
// more than arrived.
inline void FuzzParallelFrames(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    std::vector<std::string> whole, pieces;
    std::string error;
    CParallelFrameAssembler once;
    const bool wholeOk = once.Feed(bytes, size, whole, error);
    CParallelFrameAssembler cut;
    bool cutOk = true;
    for (std::size_t at = 0; at < size && cutOk;)
    {
        const std::size_t piece = std::min<std::size_t>(1 + static_cast<unsigned char>(bytes[at]) % 7, size - at);
        cutOk = cut.Feed(bytes + at, piece, pieces, error);
        at += piece;
    }
    if (wholeOk != cutOk || whole != pieces)
        std::abort(); // the framing depends on how the bytes arrived
    std::size_t framed = 0;
    for (const std::string& message : whole)
    {
        std::uint32_t length = 0;
        for (int k = 0; k < 4 && k < static_cast<int>(message.size()); ++k)
            length |= static_cast<std::uint32_t>(static_cast<unsigned char>(message[static_cast<std::size_t>(k)]))
                      << (8 * k);
        if (message.size() < kParallelMinMessage || length != message.size())
            std::abort(); // a message that is not what its length field says
        framed += message.size();
        CQLAVParallelSolveData unpacked;
        (void)unpacked.Unpack(message, error);
    }
    if (wholeOk && framed + once.Held() != size)
        std::abort(); // bytes lost or made up
}
