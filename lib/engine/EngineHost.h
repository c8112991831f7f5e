// The engine's side of the host: everything the engine asks of the program
// goes through the callback table the entry received (tables, the table
// list, messages, the pump, the current case), and every run file lives in
// the model folder named by the parameter block's run directory and the
// model name. The object holds no host resource, so an abort thrown through
// the engine (slot 35) leaves nothing behind.
#pragma once

#include "formats/engine/EngineContract.h"
#include "lib/engine/InputTable.h"

#include <functional>
#include <memory>
#include <optional>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qengine
{

class ExpertChanges;

// An error or warning about the input, with where it was found.
struct EngineIssue
{
    bool error = true;
    std::string text;
    std::string table;
    std::string row;
    std::string column;
    // An error the host has already said in its own words: it fails what it
    // belongs to without a second message.
    bool said = false;
};

// An error for each row of a table whose rows are materials (BUY, SELL,
// UTILBUY, UTILSEL, BLENDS) that is longer than a material's three-character
// tag, unless `isPeriodRow` takes it as a material's row of one period.
void NameLongMaterialTags(const InputTable& table, const std::function<bool(const std::string&)>& isPeriodRow,
                          std::vector<EngineIssue>& issues);

// What a generation answers once it has gone through its tables: an input
// error when any of the issues it found is an error.
inline int GenerationResult(const std::vector<EngineIssue>& issues)
{
    for (const EngineIssue& i : issues)
        if (i.error)
            return ENGINE_INPUT_ERROR;
    return ENGINE_OK;
}

// At most this many errors, and as many warnings, of one list are reported
// one by one; the rest are counted on one line, so that a table with a
// million bad rows neither floods the run log and the terminal nor fills the
// memory with messages.
inline constexpr std::size_t kMaxReportedIssues = 100;

class EngineHost
{
public:
    EngineHost(QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters, const char* modelName,
               int modelNameLength);

    bool IsUsable() const { return m_callbacks != nullptr && m_parameters != nullptr; }
    const QuorEngineParameterBlock& Parameters() const { return *m_parameters; }
    // The word of the parameter block that tells the host the solved case is
    // held by a MIN or MAX bound of its tables.
    void SetLimitedByMinMax(bool limited) const { m_parameters->limitedByMinMax = limited ? 1 : 0; }
    // The table slots (58 to 74) and the other slots the engine's result
    // tables use.
    const QuorHostCallbackTable& Callbacks() const { return *m_callbacks; }
    int ModelType() const { return m_plant ? m_modelType : m_parameters->modelType; }
    // A plant of a global model: the host of the global entry's call, for
    // the plant's own folder and tables, with the plant's own model type
    // (standard, or periodic in a global periodic model). Its names take the
    // plant code when joined, so they are one character shorter.
    EngineHost PlantHost(const std::string& plantModelName, int plantModelType) const;
    bool IsPlant() const { return m_plant; }
    // The same model for work on a helper thread: its folder, names and
    // model type, a copy of the parameter block as it stands now and no
    // callbacks (every slot empty, so the current case reads -1 and messages
    // go nowhere). The program's state behind the callbacks belongs to the
    // engine's own thread; what a helper needs of it is taken there first.
    EngineHost Detached() const;
    const std::string& ModelName() const { return m_modelName; }
    // The model folder: the model name under the run directory (or the name
    // itself when it is an absolute path).
    const std::string& Folder() const { return m_folder; }
    // The path of a run file in the model folder: an existing file of that
    // name in any spelling of letters, else the name as given.
    std::string RunFile(const std::string& name) const;
    bool RunFileExists(const std::string& name) const;
    void RemoveRunFile(const std::string& name) const;
    // The same for several files, the folder's kept listing asked with one look.
    void RemoveRunFiles(const std::vector<std::string>& names) const;

    // Asks the host to handle its events; true when it answers "stop".
    bool StopRequested() const;

    // The table buffers given back by a host, kept for the next one (two
    // sets: a global model's host and its plant's read at once), each up to
    // this size (a large model's are let go), and the bytes of all now.
    static constexpr std::size_t kKeptTableBufferBytes = std::size_t{4} << 20;
    static std::size_t KeptTableBufferBytes();

    // The model's table list (slot 79).
    std::vector<std::string> TableList() const;
    // The revision of the host's table answers (the program hands the
    // function to the library when it loads it): equal non-zero revisions
    // mean that every table request, the table list included, answers now
    // as it did then and does nothing a request then did not already do;
    // 0 vouches for nothing (no such function, a detached host, a host
    // without table requests). A plant's host asks the program's function
    // for plants, each plant's revisions its own.
    std::uint64_t TableAnswersRevision() const;
    // Has the host do what a request for the table does beyond its answer,
    // in place of a request that would answer as the last one under the
    // same revision (a kept model's check without its requests).
    void RepeatTableRequest(const std::string& name) const;
    using TableAnswersRevisionFn = std::uint64_t (*)();
    using RepeatTableRequestFn = void (*)(const char* tableName8);
    static void UseTableAnswersRevision(TableAnswersRevisionFn revision, RepeatTableRequestFn repeat);
    // A plant's host asks these instead, with its model's name field.
    using PlantTableAnswersRevisionFn = std::uint64_t (*)(const char* modelName256);
    using RepeatPlantTableRequestFn = void (*)(const char* modelName256, const char* tableName8);
    static void UsePlantTableAnswersRevision(PlantTableAnswersRevisionFn revision, RepeatPlantTableRequestFn repeat);
    // Reads a table through slot 48, growing the buffers until it fits.
    // The host's result code: 0 (also for a value beyond the float range,
    // with a warning), 10 when the model has no such table, another code
    // with an error naming the table and the place the host reported.
    int ReadTable(const std::string& name, InputTable& table, std::vector<EngineIssue>& issues) const;
    // Reads a table as ReadTable does, but compares the answer with `known`
    // where the host left it: when it is the same table (keys, texts and
    // every value to the bit) `same` is set and `table` is left alone, so
    // that an unchanged table costs no copy; else `table` receives it.
    int ReadTableUnlessSame(const std::string& name, const InputTable& known, InputTable& table, bool& same,
                            std::vector<EngineIssue>& issues) const;

    // Reports through slot 57 (table, row, column) and the run log (slot 0).
    void Report(const EngineIssue& issue) const;
    // Reports a list (only its errors when errorsOnly): the first
    // kMaxReportedIssues errors and warnings one by one, with their row and
    // column names in their display form when viaDisplayNames, then one line
    // counting the others.
    void ReportIssues(const std::vector<EngineIssue>& issues, bool errorsOnly = false,
                      bool viaDisplayNames = false) const;
    void Log(const std::string& text, int severity = 0) const;
    // The text of message 1 of slot 91 for a name (its display form); the
    // name itself when the host has no text for it.
    std::string DisplayName(const std::string& kind, const std::string& table, const std::string& name) const;

    // An active property formula of the model: the property it yields from
    // its input properties, by their codes.
    struct PropertyFormula
    {
        QuorHandle handle = 0;
        std::string property;
        std::vector<std::string> inputs;
        std::vector<double> starts, ends; // each input's valid range (1e30: not given)
    };
    // The model's active formulas (slots 85, 84 and 82); a formula the host
    // cannot hand out is left out with an error in `issues`.
    std::vector<PropertyFormula> PropertyFormulas(std::vector<EngineIssue>& issues) const;
    // The formula's value at its inputs (slot 83); false when it fails.
    bool EvaluateFormula(const PropertyFormula& formula, const std::vector<double>& inputs, double& value) const;
    // The largest value or slope of a formula a matrix takes: beyond it (or
    // not finite) the coefficients it gives would swamp every other.
    static constexpr double kFormulaBound = 1e15;
    static bool WithinFormulaBound(double value) { return std::isfinite(value) && std::fabs(value) <= kFormulaBound; }

    // The current case (slot 98): its number, or -1 when there is none.
    int CurrentCase() const;
    // Runs the model's simulation-interface servers (slot 52): the number
    // of server runs that did not answer RETURN CODE 0, -1 when a server
    // asks the recursion to stop or the pass failed, another negative code
    // after the host's errors.
    int RunServers(int periods) const;
    // Has the host write the simulation-interface updates the case's solves
    // collected into each model folder's SI_Updates_Out.txt (slot 99).
    void WriteSiUpdates() const;
    // The paths of the servers' output exchange files (slots 53 and 54).
    std::vector<std::string> ServerOutputFiles() const;
    // The run status after a recursion pass (slot 78).
    void ReportRunStatus(int caseNumber, int pass, int itemsOutOfTolerance, double objective,
                         const std::string& status) const;

private:
    // One table request into m_tableBuffers, growing them until the table
    // fits; on success `rows`, `columns` and `cells` describe the answer.
    int Request(const std::string& name, std::vector<EngineIssue>& issues, int& rows, int& columns,
                std::size_t& cells) const;
    // For a case that asks for the model's EXPERT rules (slot 89): the
    // entries they set, judged once per case and model (their outcome and
    // their faults reported once per run), made the active changes of the
    // table requests that follow; no active changes otherwise. An error
    // (the EXPERT table cannot be read) goes to `issues`.
    void PrepareExpertChanges(const std::string& table, std::vector<EngineIssue>& issues) const;
    // The active changes of the table `name` laid over the answer in
    // m_tableBuffers (a period's entry the table lacks added to it).
    void ApplyExpertChanges(const std::string& name, int& rows, int& columns, std::size_t& cells) const;
    // Whether the answer in m_tableBuffers is `known`.
    bool AnswerIs(const InputTable& known, int rows, int columns, std::size_t cells) const;
    // The answer in m_tableBuffers as a table.
    InputTable Answer(const std::string& name, int rows, int columns, std::size_t cells) const;

    // The buffers of the table requests, kept from request to request: a
    // generation asks for a thousand tables and more, and fresh buffers of
    // the model's table capacities cost more than most tables. Before a
    // request only what the last one could have written is set blank again:
    // after a table was delivered, the entries within the counts it came with
    // (the host leaves every entry past them as it was given); after a
    // failure, everything.
    struct TableBuffers
    {
        std::vector<char> rowKeys, columnKeys, texts;
        std::vector<float> values;
        std::size_t dirtyRows = 0, dirtyColumns = 0, dirtyValues = 0;

        std::size_t Bytes() const;
    };
    // A host's buffers, taken at its first request from those the last host
    // gave back (each engine call makes hosts of its own, and a small model's
    // next call reads its tables into the same buffers without fresh ones to
    // blank) and given back when the host ends, unless they have grown past
    // kKeptTableBufferBytes. A copy of a host starts without buffers.
    class HeldTableBuffers
    {
    public:
        HeldTableBuffers() = default;
        HeldTableBuffers(const HeldTableBuffers&) {}
        HeldTableBuffers& operator=(const HeldTableBuffers&) { return *this; }
        ~HeldTableBuffers();
        TableBuffers& Get();

    private:
        std::unique_ptr<TableBuffers> m_buffers;
    };

    QuorHostCallbackTable* m_callbacks;
    QuorEngineParameterBlock* m_parameters;
    // A detached host's own empty table and parameter block.
    std::shared_ptr<QuorHostCallbackTable> m_ownCallbacks;
    std::shared_ptr<QuorEngineParameterBlock> m_ownParameters;
    std::string m_modelName;
    std::string m_modelField; // the name in the host's 256-character field
    std::string m_folder;
    int m_modelType = MODELTYPE_STANDARD; // a plant's own type
    bool m_plant = false;
    mutable HeldTableBuffers m_tableBuffers;
    // The EXPERT rules' entries of the current case, while a case asks for
    // them; the tables their rules read are read without them.
    mutable std::shared_ptr<const ExpertChanges> m_expert;
    mutable bool m_expertActive = false;
    // Whether the current case uses the EXPERT rules, as the host last said
    // (-1: not asked yet). A host serves one engine call, during which the
    // current case stays the same: it is asked once, not at every table.
    mutable int m_caseExpert = -1;
    mutable bool m_judgingExpertRules = false;
};

// "table T, row R, column C" for the parts that are set.
std::string IssuePlace(const EngineIssue& issue);

} // namespace qengine
