// The solver tests' small problems written as NEXF text.
#pragma once

#include "lib/slp/QLAV_Control.h"

#include <gtest/gtest.h>

#include <string>

// Attaches the control to its problem store and loads the text into it
// (`name` is what the store's messages call it); a failure holds its error.
inline ::testing::AssertionResult LoadNexf(IQLAV_Control& control, IQVTMgr*& store, const std::string& text,
                                           const char* name)
{
    control.AttachToProblem(store);
    std::string error;
    if (store->LoadNexfText(text, name, error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}
