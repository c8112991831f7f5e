// The result codes the engine's entries answer, named once for the engine
// and the program. The host judges them per entry: generation and cases abort
// the run on anything but their success (and, for cases, skip) codes; the
// report writer's 1 makes the report step report FALSE.
#pragma once

namespace qengine
{

enum EngineResult : int
{
    ENGINE_OK = 0,
    ENGINE_SKIP = 1,             // cases: skip this case; recursion: case ended; reports: step reports FALSE
    ENGINE_INPUT_ERROR = 2,      // the tables hold errors (each reported through the message slots)
    ENGINE_STOPPED = 3,          // the host's pump answered stop
    ENGINE_FILE_ERROR = 4,       // a run file could not be read or written
    ENGINE_WRONG_MODEL_TYPE = 5, // the entry takes no model of the host's model type
    ENGINE_BAD_CALL = 6,         // missing callback table or parameter block
};

// A short text for a result code, for the run log.
constexpr const char* EngineResultText(int result)
{
    switch (result)
    {
    case ENGINE_OK: return "done";
    case ENGINE_SKIP: return "skipped";
    case ENGINE_INPUT_ERROR: return "errors in the model's tables";
    case ENGINE_STOPPED: return "stopped";
    case ENGINE_FILE_ERROR: return "a run file could not be read or written";
    case ENGINE_WRONG_MODEL_TYPE: return "the entry takes no model of this type";
    case ENGINE_BAD_CALL: return "called without its callback table or parameter block";
    default: return "unknown result";
    }
}

} // namespace qengine
