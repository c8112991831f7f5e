// The program's start-up routine for its string blocks: every block a library
// adds to the string table, lowest library first, installed once before the
// program (or a test program) does anything that loads a text. Code that
// formats a message never installs a block itself.
#pragma once

// Installs the blocks of the model, case and engine libraries. A second call
// adds nothing.
void InstallProgramStrings();

// The engine library's own blocks: table requests, generated and blending
// tables, shutdown tables and the server pass.
void InstallEngineStrings();
