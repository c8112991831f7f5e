// The body of the fuzz target of a user program's output file
// ("<server>_Out.txt"), shared with the corpus replay of the ordinary test
// build: read into a few outputs of the server.
#pragma once

#include "model/nonlinear/SiOutputValue.h"
#include "nonlinear/simulation/SimulationRunner.h"
#include "tests/support/FuzzInputFile.h"
#include "util/MessageBoxes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline void FuzzUserProgramOutput(const uint8_t* data, size_t size)
{
    EnableMessageBoxes(FALSE);
    const std::string path = testsupport::FuzzInputFile(data, size, "SERVER_Out.txt");
    std::vector<std::unique_ptr<CSiOutputValue>> owned;
    std::vector<CSiOutputValue*> outputs;
    for (const auto& [row, column] : {std::pair{"YIELD", "LIGHT"}, std::pair{"YIELD", "HEAVY"}, std::pair{"Q", "SUL"}})
    {
        owned.push_back(std::make_unique<CSiOutputValue>(row, column));
        outputs.push_back(owned.back().get());
    }
    (void)ReadUserProgramOutput(path.c_str(), outputs);
}
