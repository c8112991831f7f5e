// Entry point of the planning workstation.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::printf("quorwin - refinery and petrochemical planning workstation\n"
                "\n"
                "Planners keep a model folder of input tables; the program generates the\n"
                "LP matrix from them, solves it inside a recursion loop and stores every\n"
                "case's solution in a results database, listings and reports.\n"
                "\n"
                "Opening a model folder and running its cases is not available in this\n"
                "build yet; nothing was run.\n");
    if (argc > 1)
        std::printf("(arguments ignored: %s%s)\n", argv[1], argc > 2 ? " ..." : "");
    return 0;
}
