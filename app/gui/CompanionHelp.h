// --help and --version of the programs the window starts beside itself,
// answered before they need a display.
#pragma once

enum class CompanionHelp
{
    Answered, // the help or the version was printed: the program ends with 0
    Start,    // neither was asked for: the program starts
};

// Prints the usage text for -h or --help, the program's version for -V or
// --version (the first argument only).
CompanionHelp AnswerCompanionHelp(int argc, char** argv, const char* program, const char* usage);
