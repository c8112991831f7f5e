// The model of the last generation, kept in the process from one engine call
// to the next. A run generates the same model again and again: the case
// entry, each recursion pass and each listing of a case read the same tables
// through the host and build the same matrix. The keeper hands such a call
// the model it kept once it has checked that the generation would read
// exactly what it read before: the model's table list, every table it read
// (asked for again and compared where the host left the answer: the key and
// text fields as bytes, every value to the bit; only a table that differs is
// copied out of the answer), the
// tables the host said the model lacks, and the recursion estimates and
// distributions it started from. Anything else that differs, and any
// generation that failed or was stopped, means a generation of its own.
// While the host's revision of its table answers (EngineHost::
// TableAnswersRevision) is the one taken before the kept model's tables were
// last read or checked, the check asks for none of them: they would all be
// the same. A generation that the keeper cannot spare because only the
// estimates differ (a recursion pass's) takes, under that same revision,
// the kept generation's table list and answers in place of its requests.
// The kept model is shared and never changed: a caller that changes its
// model works on a copy.
#pragma once

#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/RecursionModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qengine
{

class GenerationKeeper
{
public:
    enum class Use
    {
        Reuse, // the kept model when its inputs are unchanged, else a generation (then kept)
        Fresh, // always a generation (then kept)
        // A global model's join of a plant: the kept model as it is when the
        // plant's own generation made it since the last global generation
        // (its tables were read just before), else as Reuse.
        Join,
    };

    // ENGINE_OK with `model` set, or the generation's failure code; `issues`
    // receives the generation's issues (those of the kept generation when
    // its model is reused, as a generation would report them again).
    static int Generate(const EngineHost& host, const RecursionState* state, Use use,
                        std::shared_ptr<const GeneratedModel>& model, std::vector<EngineIssue>& issues);

    // Keeps a standard model's generation that wrote a matrix, known from
    // then on by the digest of the model index written with it
    // (ModelIndexFile::Digest), with the stamp of the per-case table cache
    // written with it (any text that changes when the files are written
    // again).
    static void KeepMatrix(const EngineHost& host, std::shared_ptr<const GeneratedModel> model,
                           const std::vector<EngineIssue>& issues, std::uint64_t indexDigest,
                           const std::string& cacheStamp);

    // A case's model over the base matrix whose index has `indexDigest`.
    // When the matrix's generation is kept and every table the host answers
    // differs from the one it read only in direct cells (DirectCells.h), the
    // model is a copy of it with those cells applied (`patched`; none
    // changed: the kept model itself), and the run log and issues are as
    // the generation gave them; otherwise as Generate with Use::Reuse,
    // which takes the tables already read as read. The environment variable
    // QUOR_ENGINE_CASE_PATCH set to 0 makes every such case a generation.
    static int GenerateCase(const EngineHost& host, std::uint64_t indexDigest,
                            std::shared_ptr<const GeneratedModel>& model, std::vector<EngineIssue>& issues,
                            bool& patched);

    // The generation of the folder's last matrix, whose tables the per-case
    // table cache holds for the cases over it while the cache keeps the
    // stamp it had then; null when none is kept or the stamp differs.
    static std::shared_ptr<const GeneratedModel> LastMatrix(const EngineHost& host, const std::string& cacheStamp);

    // Drops the kept models (a failed generation, a model folder's files
    // removed).
    static void Forget();
    // The process is ending: the kept models are left to the system, which
    // takes their memory back at once, instead of being freed one table and
    // column at a time by the library's destructors (5% of a generation
    // process). They stay reachable, so leak checks find nothing; builds
    // with the address sanitizer free them as before.
    static void LeaveForProcessEnd();

    // A generation's table list: that of the generation `model` stands on
    // (GeneratedModel::standing), else the host's.
    static std::vector<std::string> TableList(const EngineHost& host, const GeneratedModel& model);
    // A generation's request for a table: the answer of the generation
    // `model` stands on when it has one, with what the request would
    // have done beside the answer (the host repeats it, its issues are
    // reported again), else the host's answer. Either is noted in `model`'s
    // answers. The result code is the request's.
    static int ReadAnswer(const EngineHost& host, GeneratedModel& model, const std::string& name, InputTable& table,
                          std::vector<EngineIssue>& issues);

    // How many calls reused the kept model in this process (for tests).
    static long Reuses();
    // How many of those reused it without asking for its tables again, the
    // host's revision of its answers unchanged since they were read or
    // checked (for tests).
    static long ChecksSkipped();
};

} // namespace qengine
