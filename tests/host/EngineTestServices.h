// Test set-up shared by the engine host tests: every service headless, with a
// run log whose lines the test can read back.
#pragma once

#include "appcore/RunLog.h"
#include "appcore/Services.h"

#include <memory>

inline CHeadlessRunLog* ResetServicesWithRecordingRunLog()
{
    Services::Get().ResetToHeadless();
    auto log = std::make_unique<CHeadlessRunLog>();
    CHeadlessRunLog* kept = log.get();
    Services::Get().SetRunLog(std::move(log));
    return kept;
}
