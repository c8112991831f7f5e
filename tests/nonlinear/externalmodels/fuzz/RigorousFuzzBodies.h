// The body of the fuzz target of a rigorous model's XML file, shared with the
// corpus replay of the ordinary test build.
#pragma once

#include "nonlinear/externalmodels/RigorousModel.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

inline void FuzzRigorousModel(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "rigorous.xml");
    CRigorousModel model;
    (void)model.LoadFromFile(path.c_str());
}
