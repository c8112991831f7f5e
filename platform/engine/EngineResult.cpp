/*
 * Maps an engine result code to a short fixed phrase; a code it doesn't list gives "unknown
 * result", so the answer is never null and, being a literal, is never freed.
 */
#include "platform/engine/EngineResult.h"

namespace qengine
{

const char* EngineResultText(int result)
{
    switch (result)
    {
    case ENGINE_OK: return "done";
    case ENGINE_SKIP: return "skipped";
    case ENGINE_INPUT_ERROR: return "errors in the model's tables";
    case ENGINE_STOPPED: return "stopped";
    case ENGINE_FILE_ERROR: return "a run file could not be read or written";
    case ENGINE_NOT_IN_EDITION: return "not in this edition yet";
    case ENGINE_BAD_CALL: return "called without its callback table or parameter block";
    default: return "unknown result";
    }
}

} // namespace qengine
