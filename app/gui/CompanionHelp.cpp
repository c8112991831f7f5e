/*
 * Compares the first argument with the help and version switches and prints through C stdio, so no
 * Qt application object is needed; a --help further along still returns Start.
 */
#include "app/gui/CompanionHelp.h"

#include "appcore/ProgramVersion.h"

#include <cstdio>
#include <cstring>

CompanionHelp AnswerCompanionHelp(int argc, char** argv, const char* program, const char* usage)
{
    // argv[1] is an argument only when argc is at least 2.
    if (argc < 2)
        return CompanionHelp::Start;
    const char* first = argv[1];
    if (std::strcmp(first, "-h") == 0 || std::strcmp(first, "--help") == 0)
    {
        std::fputs(usage, stdout);
        return CompanionHelp::Answered;
    }
    if (std::strcmp(first, "-V") == 0 || std::strcmp(first, "--version") == 0)
    {
        std::printf("%s %s (development build)\n", program, kProgramVersionNumbers);
        return CompanionHelp::Answered;
    }
    return CompanionHelp::Start;
}
