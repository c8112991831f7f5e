// Our crude distillation model: crude units described by separation indices
// and effective cut points (ECP) on a slate of micro-cuts. It is configured
// operation by operation (options, property and TBP definitions, the slate,
// crudes and their assays, columns, feeds, cuts, splits and product-cut
// properties), then generates its variables and equations into a nonlinear
// problem store, where the yield and quality rows are native terms with
// analytic gradients. docs/scd-model.md gives the equations.
//
// Every int operation answers 0 on success and non-zero on refusal, with the
// reason in GetErrorText.
#pragma once

#include "lib/nlmodel/QVTMgr.h"

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

inline constexpr int PROP_BLENDRULE_WT = 1;
inline constexpr int PROP_BLENDRULE_VOL = 2;

// Source kinds of charges, splits and bottom feeds.
enum ScdFeedKind
{
    kScdMixFeed = 0,   // a bottom feed that is a crude mix
    kScdCutStream = 1, // a cut stream of a column
    kScdCrudeFeed = 2, // a crude feed
    kScdSplitProduct = 3,
};

inline constexpr double kScdUnset = 1e30;
inline constexpr double kScdConfigVersion = 2007.1;

// A parameter of a cut that the calibration estimates (SITOP, SIBTM, ECPINT
// or ECP), with its bounds and kind (3 fixed).
struct CScdParameter
{
    std::string m_strName;
    double m_dValue = 0;
    double m_dLower = -kQvtInfinity;
    double m_dUpper = kQvtInfinity;
    int m_nKind = 0;

    void SetValue(double v) { m_dValue = v; }
    double GetValue() const { return m_dValue; }
    void SetLowerBound(double v) { m_dLower = v; }
    double GetLowerBound() const { return m_dLower; }
    void SetUpperBound(double v) { m_dUpper = v; }
    double GetUpperBound() const { return m_dUpper; }
    void SetKind(int kind) { m_nKind = kind; }
};

struct CScdCut
{
    std::string m_strStream;
    std::string m_strEcpVariable; // empty for the column's first product cut
    bool m_bPure = false;
    std::string m_strMicroCut; // of a pure-component cut
    double m_dEcpEstimate = kScdUnset;
    double m_dEcpMin = kScdUnset;
    double m_dEcpMax = kScdUnset;
    double m_dStepBound = kScdUnset;
    CScdParameter m_Ecp{"ECP"};
    CScdParameter m_SiTop{"SITOP"};
    CScdParameter m_SiBtm{"SIBTM"};
    CScdParameter m_EcpInt{"ECPINT"};
};

struct CScdSource
{
    std::string m_strName;
    int m_nKind = 0;
};

struct CScdColumn
{
    std::string m_strName;
    int m_nType = 0;
    CScdSource m_Bottom; // empty name: no feed
    std::vector<CScdCut> m_Cuts;
};

struct CScdMix
{
    std::string m_strName;
    std::vector<CScdSource> m_Sources;
    double m_dLower = kScdUnset;
    double m_dUpper = kScdUnset;
};

struct CScdSplit
{
    std::string m_strName;
    CScdSource m_Feed;
    double m_dFraction = 1;
    double m_dLower = 0;
    double m_dUpper = 1;
    std::string m_strProduct;
};

struct CScdProperty
{
    std::string m_strName;
    int m_nRule = PROP_BLENDRULE_VOL;
    double m_dLower = kScdUnset;
    double m_dUpper = kScdUnset;
    double m_dScale = kScdUnset;
};

struct CScdMicroCut
{
    std::string m_strName;
    double m_dMid = 0;
    double m_dFvt = 0;
};

struct CScdProductProperty
{
    std::string m_strStream;
    std::string m_strQuality;
    std::string m_strVariable;
    double m_dLower = kScdUnset;
    double m_dUpper = kScdUnset;
};

struct CScdMeasurement
{
    std::string m_strTag;
    double m_dValue = 0;
    double m_dWeight = 1;
    bool m_bRelative = false;
    bool m_bCharge = false;
    std::string m_strSuffix; // the test run it belongs to
};

// The control facet: options, processing, checks, generation, printing and
// the configuration file.
class ISCDControl
{
public:
    virtual ~ISCDControl() = default;
    virtual int SetOption(const std::string& keyword, const std::string& value) = 0;
    virtual int ProcessConfiguration() = 0;
    virtual int CheckModel() = 0;
    // One calibration instance under the current GENTAGSUFFIX into the
    // model's own problem (GetProblem).
    virtual int Generate(int flags) = 0;
    // The model's variables and equations into the caller's problem.
    virtual int GenerateMatrix(IQVTMgr& problem) = 0;
    virtual void PrintInput(std::ostream& log) const = 0;
    virtual void PrintModel(std::ostream& log) const = 0;
    // Takes the solved values of the last problem the model generated into
    // its configuration (ECP estimates, split fractions, parameters).
    virtual int Update() = 0;
    // Writes the configuration file (through a temporary name).
    virtual int WriteConfiguration(const std::string& path, double version) = 0;
};

class CScdNetwork;

class CCrudeDistMdl : public ISCDControl
{
public:
    CCrudeDistMdl();
    ~CCrudeDistMdl() override;
    CCrudeDistMdl(const CCrudeDistMdl&) = delete;
    CCrudeDistMdl& operator=(const CCrudeDistMdl&) = delete;

    // A model read back from a configuration file; nullptr with the reason
    // in `error` when the file is missing or damaged.
    static std::unique_ptr<CCrudeDistMdl> CreateSCDControlInstance(const std::string& path, std::string& error);

    const std::string& GetErrorText() const { return m_strError; }
    // A copy of the configuration (no problem, no measurements).
    std::unique_ptr<CCrudeDistMdl> Clone() const;

    // Options, properties, TBP points.
    int SetOption(const std::string& keyword, const std::string& value) override;
    std::string GetOption(const std::string& keyword) const;
    int AddPropertyTypeDefinition(const std::string& name, int rule, int flag);
    int AddPropertyTypeDefinition(const std::string& name, int rule, double lower, double upper);
    int AddPropertyTypeDefinition(const std::string& name, int rule, double lower, double upper, double scale);
    int AddPropertyTypeDefinition(const std::string& name, int rule, int flag, double scale);
    int AddTbpPointDefinition(const std::string& name, int index, int flag);

    // Slate, crudes, assays.
    int SetMicroCutSlate(const std::string& slate, int flag);
    int AddMicroCutDefToSlate(const std::string& slate, const std::string& name, double mid, double fvt, int flag);
    int AddCrudeDefinition(const std::string& crude, int flag);
    int AddCrudeAssayProperty(const std::string& crude, const std::string& quality, const std::vector<double>& values);

    // Columns, feeds, cuts, splits.
    int AddCrudeFeedDefinition(const std::string& feed, const std::string& crude);
    void SetCrudeFeedEstimate(const std::string& feed, double estimate);
    int AddColumnDefinition(const std::string& column, const std::string& tag, int type);
    int AddCrudeMixDefinition(const std::string& mix, int flag);
    int AddCrudeMixBounds(const std::string& mix, double lower, double upper);
    int AddCrudeMixSource(const std::string& mix, const std::string& feed, int kind);
    int AddColumnBottomFeedSource(const std::string& column, const std::string& feed, int kind);
    int AddColumnPureCompCut(const std::string& column, const std::string& microCut, const std::string& stream);
    void SetPureComponent(const std::string& microCut, int on);
    int AddColumnProductCut(const std::string& column, const std::string& stream, const std::string& ecpVariable);
    int SetPropertyCutSeparationFactors(const std::string& stream, double ecpEstimate, double ecpInt, double siTop,
                                        double siBtm);
    int SetPropertyCutECPBounds(const std::string& stream, double ecpMin, double ecpMax, double stepBound);
    int AddStreamSplit(const std::string& split, int count, const std::string& feed, int kind, int flag);
    int SetStreamSplitFractionEstimates(const std::string& split, int count, double fraction, double lower,
                                        double upper, int flag);
    int SetStreamSplitProdName(const std::string& split, int count, const std::string& product,
                               const std::string& text);
    int AddProductCutProperty(const std::string& stream, const std::string& quality, const std::string& variable,
                              double lower, double upper);

    // The control facet.
    int ProcessConfiguration() override;
    int CheckModel() override;
    int Generate(int flags) override;
    int GenerateMatrix(IQVTMgr& problem) override;
    void PrintInput(std::ostream& log) const override;
    void PrintModel(std::ostream& log) const override;
    int Update() override;
    int WriteConfiguration(const std::string& path, double version) override;
    // The configuration file's text.
    std::string ConfigurationText(double version) const;

    // The distillation specifications: the product-cut properties that are
    // TBP points (T01..T99 of a cut's curve) with a limit.
    // After GenerateMatrix: moves the start value of the cut point that
    // governs each TBP limit the start point breaks (a point at 50 % off or
    // above: the cut's heavy end, else its light end) inside its bounds
    // until the limit holds, or to the bound that comes nearest;
    // the outputs' start values follow. 0 when done, non-zero with the
    // reason when nothing was generated.
    int AdjustInitialCutPoints(std::ostream& log, int traceLevel);
    // After GenerateMatrix: each limit of a distillation specification
    // becomes a row the variable may break at `penalty` per unit in the
    // objective ("OBJFN" maximised for the plan, "RECONOBJ" minimised for a
    // calibration): x - SBU_x <= upper, x + SBL_x >= lower, the variable's
    // own bound dropped. 0 when done, non-zero with the reason.
    int ApplySoftBounds(double penalty, std::ostream& log, int traceLevel);

    // Calibration: the model's own problem (after Generate), the cut's four
    // parameters, and the measurements of the instance generated last.
    IQVTMgr* GetProblem() { return m_pOwnProblem ? m_pOwnProblem.get() : m_pLastProblem; }
    // Hands the model's own problem to its new owner (the solver); the
    // model keeps working on it there.
    std::unique_ptr<IQVTMgr> TakeProblem();
    // The problem's "prepare": the cut parameters' values, bounds and
    // kinds into its columns.
    void PrepareProblem();
    int GetCutParameters(const std::string& stream, CScdParameter*& ecp, CScdParameter*& siTop, CScdParameter*& siBtm,
                         CScdParameter*& ecpInt);
    int AddCutMeasurement(const std::string& tag, double value, double weight, bool relative, int flag);
    int AddChargeMeasurement(const std::string& tag, double value, double weight, bool relative);
    // Takes the solved parameters of the model's own problem into the cuts
    // (the calibration's "take solution into configuration").
    void TakeSolutionIntoConfiguration();
    // The model's reconciliation error at its own problem's current point:
    // the weighted L1 sum of the measurements (held ones left out).
    double ReconciliationError() const;

    // Results: the fraction of each micro-cut of the column feed that goes
    // to the cut, at the configuration's values (0 on success), and the
    // cut's temperatures at the given fractions off (its TBP curve).
    int GetCutDistribution(const std::string& stream, std::vector<double>& fractions) const;
    int GetCutTemperatures(const std::string& stream, const std::vector<double>& fractions,
                           std::vector<double>& temperatures) const;

    // Evaluation at the configuration's values (estimates): every stream's
    // flow and every product-cut property, by variable name.
    std::map<std::string, double> EvaluateAtEstimates() const;

    // Read access for printing, tests and the result tables.
    const std::vector<CScdMicroCut>& MicroCuts() const { return m_MicroCuts; }
    const std::vector<std::string>& Crudes() const { return m_Crudes; }
    const std::vector<CScdColumn>& Columns() const { return m_Columns; }
    const std::vector<CScdProperty>& Properties() const { return m_Properties; }
    const std::vector<CScdProductProperty>& ProductProperties() const { return m_ProductProperties; }
    const std::vector<CScdMeasurement>& Measurements() const { return m_Measurements; }
    const std::map<std::string, std::string>& CrudeFeeds() const { return m_CrudeFeeds; }
    const std::map<std::string, double>& FeedEstimates() const { return m_FeedEstimates; }
    const std::vector<CScdMix>& Mixes() const { return m_Mixes; }
    const std::vector<CScdSplit>& Splits() const { return m_Splits; }
    const std::vector<double>* FindAssay(const std::string& crude, const std::string& quality) const;
    const CScdCut* FindCut(const std::string& stream) const;
    CScdCut* FindCut(const std::string& stream);
    const CScdColumn* FindColumn(const std::string& column) const;
    const CScdProperty* FindProperty(const std::string& name) const;
    bool IsVolumeBasis() const;
    bool SeparationParametersExposed() const;
    double TransitionRange() const;
    bool IsProcessed() const { return m_bProcessed; }

private:
    int Fail(const std::string& text);
    CScdColumn* FindColumnMutable(const std::string& column);
    CScdMix* FindMix(const std::string& mix);
    CScdSplit* FindSplit(const std::string& split);
    bool IsCrude(const std::string& crude) const;
    int AddProperty(const CScdProperty& property);
    // Adds the cut to the column (one of the model's) and indexes its
    // stream; false, adding nothing, when a cut has that stream already.
    bool AddCut(CScdColumn& column, const CScdCut& cut);
    bool ReadConfigurationText(const std::string& text, std::string& error);

    std::string m_strError;
    std::map<std::string, std::string> m_Options;
    std::vector<CScdProperty> m_Properties;
    std::vector<std::pair<std::string, int>> m_TbpPoints;
    std::string m_strSlate;
    std::vector<CScdMicroCut> m_MicroCuts;
    std::vector<std::string> m_Crudes;
    // The names of the two lists, so that a file's records are checked
    // against those read before in logarithmic time, not one by one.
    std::set<std::string> m_MicroCutNames, m_CrudeNames;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_Assays; // crude -> quality -> values
    std::map<std::string, std::string> m_CrudeFeeds;                            // feed -> crude
    std::map<std::string, double> m_FeedEstimates;
    std::vector<CScdColumn> m_Columns;
    std::vector<CScdMix> m_Mixes;
    std::vector<CScdSplit> m_Splits;
    std::set<std::string> m_PureComponents;
    std::vector<CScdProductProperty> m_ProductProperties;
    // The places of the named records in the lists above, so that each
    // record a file or a caller adds is checked against the others, and
    // finds the one it names, in constant time: a property, a column, a cut
    // stream (its column and its place there), a mix and a split by name;
    // the split products (how many splits give each) and the product-cut
    // properties' variables.
    std::unordered_map<std::string, std::size_t> m_PropertyIndex, m_ColumnIndex, m_MixIndex, m_SplitIndex;
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> m_CutIndex;
    std::unordered_map<std::string, int> m_SplitProducts;
    std::unordered_set<std::string> m_ProductVariables;
    std::vector<CScdMeasurement> m_Measurements;
    bool m_bProcessed = false;
    // The model's own problem of the calibration instances, and the names
    // the last generation gave.
    std::unique_ptr<IQVTMgr> m_pOwnProblem;
    IQVTMgr* m_pLastProblem = nullptr;
    std::vector<std::shared_ptr<CScdNetwork>> m_Networks; // of the last problem
    void AddToProblem(IQVTMgr& problem, const std::shared_ptr<CScdNetwork>& network);
    // A column for one output of the network, with its row and term.
    int AddOutputRow(IQVTMgr& problem, const std::shared_ptr<CScdNetwork>& network, int output);
    double MeasurementWeight(const CScdMeasurement& m) const;
    int AddMeasurement(const CScdMeasurement& m);
};
