// Test-only converter of an MPS model into the form a run hands the solver:
// the NAME line carries the marker byte 0xFF at offset 67, the objective row
// is named OBJFN and comes first, and the objective is negated (runs
// maximise), its right-hand side with it. Values are written in their
// shortest exact form; blanks inside names become '_'.
#pragma once

#include "platform/lp/MpsModel.h"

#include <string>

namespace lptest
{

std::string RunFormText(const lp::MpsModel& model);
bool WriteRunForm(const std::string& sourcePath, const std::string& targetPath, std::string& error);

} // namespace lptest
