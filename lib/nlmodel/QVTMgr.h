// The nonlinear problem store (the QVT problem object): columns, rows, linear
// coefficients, product terms and nonlinearity terms, sets, options, temporary
// bounds and the start point of one nonlinear model, as the SLP solver reads
// it. It is filled from a NEXF file (LoadNexf), by the edits of the model-data
// object, or in code; it is written back as NEXF by CNEXFManager and saved and
// restored whole as a QVT file (SaveProblem, RestoreProblem).
//
// Inside the store ±1e20 is infinite (a NEXF or solution file's 1e30 means
// unset). A linear coefficient is a term without factors; explicit zeros are
// kept, since later edits change them. Rows and columns keep the order of
// their first appearance; names are unique.
#pragma once

#include "lib/nlmodel/NLParameterList.h"
#include "lib/nlmodel/NonLinearity.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr double kQvtInfinity = 1e20;

struct CQVTColumn
{
    int m_nIndex = 0;
    std::string m_strName;
    double m_dLower = 0;
    double m_dUpper = kQvtInfinity;
    double m_dSampleLower = -kQvtInfinity; // sampling bounds of multistart points
    double m_dSampleUpper = kQvtInfinity;
    double m_dValue = 0;
    bool m_bHasValue = false; // an INITIAL value or a start value was given
    char m_cKind = 'C';       // C continuous, B binary, I integer, S semi-continuous
    bool m_bTempBound = false;
    double m_dTempLower = -kQvtInfinity;
    double m_dTempUpper = kQvtInfinity;
    bool m_bDerived = false; // DP: left out of the convergence test
    bool m_bQuality = false; // a pool quality: a factor whose name begins with "Q"

    int GetIndex() const { return m_nIndex; }
    const std::string& GetName() const { return m_strName; }
};

struct CQVTRow
{
    int m_nIndex = 0;
    std::string m_strName;
    char m_cType = 'E'; // N, E, L, G; R is an E, L or G row with a range
    double m_dRhs = 0;
    double m_dRange = 0;
    bool m_bHasRange = false;

    int GetIndex() const { return m_nIndex; }
    const std::string& GetName() const { return m_strName; }
    char GetType() const { return m_bHasRange && m_cType != 'N' ? 'R' : m_cType; }
    // Row kind: 1 objective (N), 2 E, 3 L, 4 G, 5 free.
    int GetKind(bool isObjective) const;
    // The activity limits the row sets (ranges keep their sign for E rows).
    double GetLowerLimit() const;
    double GetUpperLimit() const;
};

// coefficient × column × factor1 × factor2; a factor of -1 is absent.
struct CQVTTerm
{
    int m_nRow = 0;
    int m_nColumn = 0;
    int m_nFactor1 = -1;
    int m_nFactor2 = -1;
    double m_dCoef = 0;

    bool IsLinear() const { return m_nFactor1 < 0 && m_nFactor2 < 0; }
};

// A nonlinearity term: sign × f(arguments) in a row, f from the host factory.
struct CQVTNonLinearityTerm
{
    int m_nRow = 0;
    std::string m_strLabel;
    int m_nSign = 1;
    std::vector<std::string> m_Args;
    std::vector<int> m_ArgColumns; // -1 where an argument names no column
    std::shared_ptr<NonLinearity> m_pObject;
};

// Sets: S1, S2 (special ordered sets), CS (complementarity: the first member
// is the column, the rest its partners), DP (derived properties), or kind 7
// sets added by the edits.
struct CQVTSet
{
    std::string m_strType;
    std::string m_strName;
    std::vector<int> m_Members;
};

// The model-data object: finds and edits rows, columns and coefficients.
class IQVTMgr;
class CQVTModelData
{
public:
    explicit CQVTModelData(IQVTMgr& store) : m_store(store) {}
    CQVTColumn* FindColumn(const std::string& name);
    CQVTRow* FindRow(const std::string& name);
    // The column, added (continuous, [0, inf)) when missing; `binary` makes it B in [0, 1].
    CQVTColumn& GetOrAddColumn(const std::string& name, bool binary = false);
    CQVTRow& GetOrAddRow(const std::string& name, char type);
    // The linear coefficient of (row, column); nullptr when there is none.
    CQVTTerm* FindCoefficient(int row, int column);
    // Sets the linear coefficient, adding it when missing.
    void SetCoefficient(int row, int column, double value);
    bool SetKind(int column, char kind);
    bool SetRhs(int row, double value);
    void AddSet(const std::string& name, int kind, const std::string& member);

private:
    IQVTMgr& m_store;
};

// The object of a nonlinearity label: the factory's term, or a wrapped
// equation around the factory's term of the label after the prefix; nullptr
// with the reason when the factory has none.
std::unique_ptr<NonLinearity> MakeNonLinearityObject(NonLinearityFactoryBase& factory, const std::string& label,
                                                     const std::vector<std::string>& args, std::string& error);

class IQVTMgr
{
public:
    IQVTMgr();
    ~IQVTMgr();
    IQVTMgr(const IQVTMgr&) = delete;
    IQVTMgr& operator=(const IQVTMgr&) = delete;

    void SetModelName(const std::string& name) { m_strModelName = name; }
    const std::string& GetModelName() const { return m_strModelName; }
    void SetModelDirectory(const std::string& folder) { m_strModelDirectory = folder; }
    const std::string& GetModelDirectory() const { return m_strModelDirectory; }
    void SetTraceLevel(int level) { m_nTraceLevel = level; }
    int GetTraceLevel() const { return m_nTraceLevel; }
    void SetNonLinearityFactory(NonLinearityFactoryBase* factory) { m_pFactory = factory; }
    NonLinearityFactoryBase* GetNonLinearityFactory() const { return m_pFactory; }
    // Where notes of the reader go (an unknown row's entries, ...).
    void SetLogSink(std::function<void(const std::string&)> sink) { m_log = std::move(sink); }

    // Reads a NEXF file into the (cleared) store. FALSE with "<path>(<line>): ..."
    // in `error` for a damaged file; the store is then empty.
    bool LoadNexf(const std::string& path, std::string& error);
    bool LoadNexfText(const std::string& text, const std::string& path, std::string& error);

    // Saves the store as a QVT file (through a temporary name); FALSE with the
    // reason. RestoreProblem throws QVT_Exception for a missing, truncated or
    // damaged file and leaves the store as it was.
    bool SaveProblem(const std::string& path, std::string& error) const;
    void RestoreProblem(const std::string& path);
    std::string SerializeProblem() const;

    void ClearProblem();
    void GetProblemSize(int& variables, int& equations, int& nonZeros) const;

    // The lists.
    const std::vector<CQVTColumn>& Columns() const { return m_Columns; }
    std::vector<CQVTColumn>& Columns() { return m_Columns; }
    const std::vector<CQVTRow>& Rows() const { return m_Rows; }
    std::vector<CQVTRow>& Rows() { return m_Rows; }
    const std::vector<CQVTTerm>& Terms() const { return m_Terms; }
    std::vector<CQVTTerm>& Terms() { return m_Terms; }
    const std::vector<CQVTNonLinearityTerm>& NonLinearities() const { return m_NonLins; }
    std::vector<CQVTNonLinearityTerm>& NonLinearities() { return m_NonLins; }
    const std::vector<CQVTSet>& Sets() const { return m_Sets; }
    std::vector<CQVTSet>& Sets() { return m_Sets; }
    // XOPTION entries, in file order.
    const std::vector<std::pair<std::string, std::string>>& Options() const { return m_Options; }
    void SetListOption(const std::string& keyword, const std::string& value);

    int FindColumn(const std::string& name) const;
    int FindRow(const std::string& name) const;
    int AddColumn(const std::string& name);
    int AddRow(const std::string& name, char type);
    // The objective: the first N row, -1 when there is none. Its right-hand
    // side is the objective's constant term, as the LP layer reads it.
    int ObjectiveRow() const;

    CQVTModelData& GetModelData() { return m_modelData; }
    // Bound changes: (column, lower, upper); ±1e30 or more leave that side.
    bool ApplyBoundChanges(const std::vector<std::tuple<std::string, double, double>>& changes, std::string& error);

    // The equation logs: while open, every evaluation of a nonlinearity term
    // at a linearisation is written, a DORF term's to the first log, every
    // other term's to the second, each line "case <n> <row> <label>
    // f(<arguments>) = <value>". False with the reason when a log cannot be
    // opened (none is then open).
    bool OpenEquationLogs(const std::string& dorfLog, const std::string& equationLog, int caseNumber,
                          std::string& error);
    void CloseEquationLogs();
    bool EquationLogsOpen() const { return m_equationLogs != nullptr; }
    void LogEquation(const CQVTNonLinearityTerm& term, const std::vector<double>& args, double value) const;

    // The parameters of the problem's external-model blocks, and the
    // update of their values from another list (the number changed).
    NLParameterList& GetParameterList() { return m_parameters; }
    const NLParameterList& GetParameterList() const { return m_parameters; }
    int ApplyParameterList(const NLParameterList& updates) { return m_parameters.Apply(updates); }

    bool operator==(const IQVTMgr& other) const { return SerializeProblem() == other.SerializeProblem(); }

private:
    friend class CQVTModelData;
    friend class CQVTReader;
    void Log(const std::string& text) const;

    std::string m_strModelName;
    std::string m_strModelDirectory;
    int m_nTraceLevel = 0;
    std::vector<CQVTColumn> m_Columns;
    std::vector<CQVTRow> m_Rows;
    std::vector<CQVTTerm> m_Terms;
    std::vector<CQVTNonLinearityTerm> m_NonLins;
    std::vector<CQVTSet> m_Sets;
    std::vector<std::pair<std::string, std::string>> m_Options;
    std::unordered_map<std::string, int> m_columnIndex;
    std::unordered_map<std::string, int> m_rowIndex;
    NonLinearityFactoryBase* m_pFactory = nullptr;
    std::function<void(const std::string&)> m_log;
    CQVTModelData m_modelData{*this};
    NLParameterList m_parameters;
    struct EquationLogs;
    std::unique_ptr<EquationLogs> m_equationLogs;
};
