// The string blocks of the model library: the texts of opening and converting
// a model, of the nonlinear sections of the model file and of the model
// settings report. They are installed once, at start-up, by the program's
// start-up routine (and by the test programs' set-up), never on first use.
#pragma once

// Adds the model library's blocks to the string table. A second call adds
// nothing.
void InstallModelStrings();
