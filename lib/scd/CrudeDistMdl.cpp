#include "lib/scd/CrudeDistMdl.h"

#include "lib/scd/ScdNetwork.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

// The options the model knows, with the values each takes: a list of
// words, "#" a number, "*" any text.
struct OptionSpec
{
    const char* keyword;
    const char* values;
    const char* initial;
};
const OptionSpec kOptions[] = {
    {"SPVOLPROPID", "*", "SPV"},
    {"SPGRPROPID", "*", "SPG"},
    {"FLOWBASIS", "VOLUME WEIGHT", "VOLUME"},
    {"WTCOMPPROPID", "*", "WBAL"},
    {"VOLCOMPPROPID", "*", "VBAL"},
    {"BNDPRODFLOWS", "YES NO", "YES"},
    {"BNDPRODFLOWPARAM", "#", "0"},
    {"DIBIFUNCRANGE", "#", "0"},
    {"ASSAYCOMPBASIS", "FRACTION PERCENT", "FRACTION"},
    {"MODELCOMPBASIS", "FRACTION PERCENT", "FRACTION"},
    {"DEFLTFLOWLOBND", "#", "0"},
    {"DEFLTFLOWUPBND", "#", "10000"},
    {"VARYSEPINDXPARAMS", "YES NO", "NO"},
    {"EXPOSESEPINDXPARAMS", "NO VARY VARYSIEQ", "NO"},
    {"TIGHTBOUNDING", "YES NO", "NO"},
    {"GENQUORCONSTRAINTS", "YES NO", "YES"},
    {"GENOBJFUNC", "YES NO", "NO"},
    {"RECONERRFORM", "L1", "L1"},
    {"VARYCRUDERATES", "YES NO", "YES"},
    {"GENTAGSUFFIX", "*", ""},
};

const OptionSpec* FindOption(const std::string& keyword)
{
    for (const OptionSpec& o : kOptions)
        if (keyword == o.keyword)
            return &o;
    return nullptr;
}

bool IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(v);
}

bool Known(double v)
{
    return std::fabs(v) < 1e29;
}

std::string Num(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

bool ValidName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\t\r\n") == std::string::npos;
}

} // namespace

CCrudeDistMdl::CCrudeDistMdl()
{
    for (const OptionSpec& o : kOptions)
        m_Options[o.keyword] = o.initial;
}

CCrudeDistMdl::~CCrudeDistMdl() = default;

int CCrudeDistMdl::Fail(const std::string& text)
{
    m_strError = text;
    return 1;
}

int CCrudeDistMdl::SetOption(const std::string& keyword, const std::string& value)
{
    const OptionSpec* spec = FindOption(keyword);
    if (spec == nullptr)
        return Fail("Unknown option " + keyword);
    const std::string values = spec->values;
    bool ok = values == "*" || (values == "#" && IsNumber(value));
    if (!ok && values != "#")
    {
        std::istringstream words(values);
        for (std::string w; words >> w;)
            ok = ok || w == value;
    }
    // A value is one field of the configuration file's record.
    if (!ok || value.find_first_of("\t\r\n") != std::string::npos)
        return Fail("Option " + keyword + " cannot take the value \"" + value + "\"");
    if (keyword == "GENTAGSUFFIX" && value.empty())
        return Fail("The tag suffix is empty");
    m_Options[keyword] = value;
    return 0;
}

std::string CCrudeDistMdl::GetOption(const std::string& keyword) const
{
    auto it = m_Options.find(keyword);
    return it == m_Options.end() ? std::string() : it->second;
}

bool CCrudeDistMdl::IsVolumeBasis() const
{
    return GetOption("FLOWBASIS") != "WEIGHT";
}

bool CCrudeDistMdl::SeparationParametersExposed() const
{
    const std::string e = GetOption("EXPOSESEPINDXPARAMS");
    return e == "VARY" || e == "VARYSIEQ";
}

double CCrudeDistMdl::TransitionRange() const
{
    const double w = std::strtod(GetOption("DIBIFUNCRANGE").c_str(), nullptr);
    return w > 0 ? w : 0;
}

int CCrudeDistMdl::AddProperty(const CScdProperty& property)
{
    if (!ValidName(property.m_strName))
        return Fail("A property needs a name");
    if (property.m_nRule != PROP_BLENDRULE_WT && property.m_nRule != PROP_BLENDRULE_VOL)
        return Fail("Unknown blend rule for " + property.m_strName);
    // A property defined again by the same rule keeps its first definition.
    const auto [at, added] = m_PropertyIndex.try_emplace(property.m_strName, m_Properties.size());
    if (!added)
        return m_Properties[at->second].m_nRule == property.m_nRule
                   ? 0
                   : Fail("Property " + property.m_strName + " blends by another rule");
    m_Properties.push_back(property);
    return 0;
}

int CCrudeDistMdl::AddPropertyTypeDefinition(const std::string& name, int rule, int)
{
    return AddProperty({name, rule, kScdUnset, kScdUnset, kScdUnset});
}

int CCrudeDistMdl::AddPropertyTypeDefinition(const std::string& name, int rule, double lower, double upper)
{
    return AddProperty({name, rule, lower, upper, kScdUnset});
}

int CCrudeDistMdl::AddPropertyTypeDefinition(const std::string& name, int rule, double lower, double upper,
                                             double scale)
{
    return AddProperty({name, rule, lower, upper, scale});
}

int CCrudeDistMdl::AddPropertyTypeDefinition(const std::string& name, int rule, int, double scale)
{
    return AddProperty({name, rule, kScdUnset, kScdUnset, scale});
}

int CCrudeDistMdl::AddTbpPointDefinition(const std::string& name, int index, int)
{
    if (!ValidName(name))
        return Fail("A TBP point needs a name");
    m_TbpPoints.emplace_back(name, index);
    return 0;
}

int CCrudeDistMdl::SetMicroCutSlate(const std::string& slate, int)
{
    if (!ValidName(slate))
        return Fail("A micro-cut slate needs a name");
    m_strSlate = slate;
    m_MicroCuts.clear();
    m_MicroCutNames.clear();
    return 0;
}

int CCrudeDistMdl::AddMicroCutDefToSlate(const std::string& slate, const std::string& name, double mid, double fvt, int)
{
    if (slate != m_strSlate)
        return Fail("No micro-cut slate " + slate);
    if (!ValidName(name) || !std::isfinite(mid) || !std::isfinite(fvt))
        return Fail("Micro-cut " + name + " is not well defined");
    if (m_MicroCutNames.count(name) != 0)
        return Fail("Micro-cut " + name + " is defined twice");
    if (!m_MicroCuts.empty() && fvt < m_MicroCuts.back().m_dFvt)
        return Fail("Micro-cut " + name + " is out of FVT order");
    m_MicroCuts.push_back({name, mid, fvt});
    m_MicroCutNames.insert(name);
    return 0;
}

bool CCrudeDistMdl::IsCrude(const std::string& crude) const
{
    return m_CrudeNames.count(crude) != 0;
}

int CCrudeDistMdl::AddCrudeDefinition(const std::string& crude, int)
{
    if (!ValidName(crude))
        return Fail("A crude needs a name");
    if (IsCrude(crude))
        return Fail("Crude " + crude + " is defined twice");
    m_Crudes.push_back(crude);
    m_CrudeNames.insert(crude);
    return 0;
}

int CCrudeDistMdl::AddCrudeAssayProperty(const std::string& crude, const std::string& quality,
                                         const std::vector<double>& values)
{
    if (!IsCrude(crude))
        return Fail("No crude " + crude);
    if (values.size() < m_MicroCuts.size())
        return Fail("The assay of " + quality + " for " + crude + " is shorter than the slate");
    for (double v : values)
        if (!std::isfinite(v))
            return Fail("The assay of " + quality + " for " + crude + " holds a value that is no number");
    m_Assays[crude][quality] =
        std::vector<double>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(m_MicroCuts.size()));
    return 0;
}

const std::vector<double>* CCrudeDistMdl::FindAssay(const std::string& crude, const std::string& quality) const
{
    auto c = m_Assays.find(crude);
    if (c == m_Assays.end())
        return nullptr;
    auto q = c->second.find(quality);
    return q == c->second.end() ? nullptr : &q->second;
}

int CCrudeDistMdl::AddCrudeFeedDefinition(const std::string& feed, const std::string& crude)
{
    if (!ValidName(feed))
        return Fail("A crude feed needs a name");
    if (!IsCrude(crude))
        return Fail("No crude " + crude);
    m_CrudeFeeds[feed] = crude;
    return 0;
}

void CCrudeDistMdl::SetCrudeFeedEstimate(const std::string& feed, double estimate)
{
    if (m_CrudeFeeds.count(feed) != 0)
        m_FeedEstimates[feed] = estimate;
}

CScdColumn* CCrudeDistMdl::FindColumnMutable(const std::string& column)
{
    const auto at = m_ColumnIndex.find(column);
    return at == m_ColumnIndex.end() ? nullptr : &m_Columns[at->second];
}

const CScdColumn* CCrudeDistMdl::FindColumn(const std::string& column) const
{
    const auto at = m_ColumnIndex.find(column);
    return at == m_ColumnIndex.end() ? nullptr : &m_Columns[at->second];
}

int CCrudeDistMdl::AddColumnDefinition(const std::string& column, const std::string&, int type)
{
    if (!ValidName(column))
        return Fail("A column needs a name");
    if (!m_ColumnIndex.try_emplace(column, m_Columns.size()).second)
        return Fail("Column " + column + " is defined twice");
    CScdColumn c;
    c.m_strName = column;
    c.m_nType = type;
    m_Columns.push_back(c);
    return 0;
}

CScdMix* CCrudeDistMdl::FindMix(const std::string& mix)
{
    const auto at = m_MixIndex.find(mix);
    return at == m_MixIndex.end() ? nullptr : &m_Mixes[at->second];
}

int CCrudeDistMdl::AddCrudeMixDefinition(const std::string& mix, int)
{
    if (!ValidName(mix))
        return Fail("A crude mix needs a name");
    if (!m_MixIndex.try_emplace(mix, m_Mixes.size()).second)
        return Fail("Crude mix " + mix + " is defined twice");
    CScdMix m;
    m.m_strName = mix;
    m_Mixes.push_back(m);
    return 0;
}

int CCrudeDistMdl::AddCrudeMixBounds(const std::string& mix, double lower, double upper)
{
    CScdMix* m = FindMix(mix);
    if (m == nullptr)
        return Fail("No crude mix " + mix);
    // A side left unset (kScdUnset) bounds nothing.
    if (Known(lower) && Known(upper) && lower > upper)
        return Fail("The bounds of " + mix + " cross");
    m->m_dLower = lower;
    m->m_dUpper = upper;
    return 0;
}

int CCrudeDistMdl::AddCrudeMixSource(const std::string& mix, const std::string& feed, int kind)
{
    CScdMix* m = FindMix(mix);
    if (m == nullptr)
        return Fail("No crude mix " + mix);
    if (kind == kScdCrudeFeed && m_CrudeFeeds.count(feed) == 0)
        return Fail("No crude feed " + feed);
    if (kind == kScdCutStream && FindCut(feed) == nullptr)
        return Fail("No cut stream " + feed);
    if (kind != kScdCrudeFeed && kind != kScdCutStream)
        return Fail("A crude mix takes crude feeds and cut streams");
    m->m_Sources.push_back({feed, kind});
    return 0;
}

int CCrudeDistMdl::AddColumnBottomFeedSource(const std::string& column, const std::string& feed, int kind)
{
    CScdColumn* c = FindColumnMutable(column);
    if (c == nullptr)
        return Fail("No column " + column);
    const bool known = (kind == kScdCrudeFeed && m_CrudeFeeds.count(feed) != 0) ||
                       (kind == kScdMixFeed && FindMix(feed) != nullptr) ||
                       (kind == kScdSplitProduct && m_SplitProducts.count(feed) != 0);
    if (!known)
        return Fail("No feed " + feed + " of that kind for " + column);
    if (!c->m_Bottom.m_strName.empty())
        return Fail("Column " + column + " has a feed already");
    c->m_Bottom = {feed, kind};
    return 0;
}

const CScdCut* CCrudeDistMdl::FindCut(const std::string& stream) const
{
    const auto at = m_CutIndex.find(stream);
    return at == m_CutIndex.end() ? nullptr : &m_Columns[at->second.first].m_Cuts[at->second.second];
}

bool CCrudeDistMdl::AddCut(CScdColumn& column, const CScdCut& cut)
{
    const std::size_t c = static_cast<std::size_t>(&column - m_Columns.data());
    if (!m_CutIndex.try_emplace(cut.m_strStream, c, column.m_Cuts.size()).second)
        return false;
    column.m_Cuts.push_back(cut);
    return true;
}

CScdCut* CCrudeDistMdl::FindCut(const std::string& stream)
{
    return const_cast<CScdCut*>(static_cast<const CCrudeDistMdl*>(this)->FindCut(stream));
}

int CCrudeDistMdl::AddColumnPureCompCut(const std::string& column, const std::string& microCut,
                                        const std::string& stream)
{
    CScdColumn* c = FindColumnMutable(column);
    if (c == nullptr)
        return Fail("No column " + column);
    if (m_MicroCutNames.count(microCut) == 0)
        return Fail("No micro-cut " + microCut);
    CScdCut cut;
    cut.m_strStream = stream;
    cut.m_bPure = true;
    cut.m_strMicroCut = microCut;
    if (!AddCut(*c, cut))
        return Fail("Cut stream " + stream + " is defined twice");
    return 0;
}

void CCrudeDistMdl::SetPureComponent(const std::string& microCut, int on)
{
    if (on != 0)
        m_PureComponents.insert(microCut);
    else
        m_PureComponents.erase(microCut);
}

int CCrudeDistMdl::AddColumnProductCut(const std::string& column, const std::string& stream,
                                       const std::string& ecpVariable)
{
    CScdColumn* c = FindColumnMutable(column);
    if (c == nullptr)
        return Fail("No column " + column);
    if (!ValidName(stream))
        return Fail("A cut stream needs a name");
    CScdCut cut;
    cut.m_strStream = stream;
    cut.m_strEcpVariable = ecpVariable;
    if (!AddCut(*c, cut))
        return Fail("Cut stream " + stream + " is defined twice");
    return 0;
}

int CCrudeDistMdl::SetPropertyCutSeparationFactors(const std::string& stream, double ecpEstimate, double ecpInt,
                                                   double siTop, double siBtm)
{
    CScdCut* cut = FindCut(stream);
    if (cut == nullptr || cut->m_bPure)
        return Fail("No product cut " + stream);
    cut->m_dEcpEstimate = ecpEstimate;
    cut->m_Ecp.m_dValue = ecpEstimate;
    cut->m_EcpInt.m_dValue = ecpInt;
    cut->m_SiTop.m_dValue = siTop;
    cut->m_SiBtm.m_dValue = siBtm;
    // The indices and the temperature scale are positive.
    for (CScdParameter* p : {&cut->m_SiTop, &cut->m_SiBtm, &cut->m_EcpInt})
        p->m_dLower = 1e-3;
    return 0;
}

int CCrudeDistMdl::SetPropertyCutECPBounds(const std::string& stream, double ecpMin, double ecpMax, double stepBound)
{
    CScdCut* cut = FindCut(stream);
    if (cut == nullptr || cut->m_bPure)
        return Fail("No product cut " + stream);
    if (Known(ecpMin) && Known(ecpMax) && ecpMin > ecpMax)
        return Fail("The ECP bounds of " + stream + " cross");
    cut->m_dEcpMin = ecpMin;
    cut->m_dEcpMax = ecpMax;
    cut->m_dStepBound = stepBound;
    cut->m_Ecp.m_dLower = Known(ecpMin) ? ecpMin : -kQvtInfinity;
    cut->m_Ecp.m_dUpper = Known(ecpMax) ? ecpMax : kQvtInfinity;
    return 0;
}

CScdSplit* CCrudeDistMdl::FindSplit(const std::string& split)
{
    const auto at = m_SplitIndex.find(split);
    return at == m_SplitIndex.end() ? nullptr : &m_Splits[at->second];
}

int CCrudeDistMdl::AddStreamSplit(const std::string& split, int, const std::string& feed, int kind, int)
{
    if (!ValidName(split))
        return Fail("A stream split needs a name");
    if (FindSplit(split) != nullptr)
        return Fail("Stream split " + split + " is defined twice");
    const bool known =
        (kind == kScdCrudeFeed && m_CrudeFeeds.count(feed) != 0) || (kind == kScdCutStream && FindCut(feed) != nullptr);
    if (!known)
        return Fail("No feed " + feed + " of that kind for " + split);
    CScdSplit s;
    s.m_strName = split;
    s.m_Feed = {feed, kind};
    m_SplitIndex.emplace(split, m_Splits.size());
    m_Splits.push_back(s);
    return 0;
}

int CCrudeDistMdl::SetStreamSplitFractionEstimates(const std::string& split, int, double fraction, double lower,
                                                   double upper, int)
{
    CScdSplit* s = FindSplit(split);
    if (s == nullptr)
        return Fail("No stream split " + split);
    if (!(lower <= upper) || !std::isfinite(fraction))
        return Fail("The fraction bounds of " + split + " cross");
    s->m_dFraction = std::clamp(fraction, lower, upper);
    s->m_dLower = lower;
    s->m_dUpper = upper;
    return 0;
}

int CCrudeDistMdl::SetStreamSplitProdName(const std::string& split, int, const std::string& product, const std::string&)
{
    CScdSplit* s = FindSplit(split);
    if (s == nullptr)
        return Fail("No stream split " + split);
    if (!ValidName(product))
        return Fail("A split product needs a name");
    if (!s->m_strProduct.empty())
    {
        const auto was = m_SplitProducts.find(s->m_strProduct);
        if (was != m_SplitProducts.end() && --was->second == 0)
            m_SplitProducts.erase(was);
    }
    s->m_strProduct = product;
    ++m_SplitProducts[product];
    return 0;
}

const CScdProperty* CCrudeDistMdl::FindProperty(const std::string& name) const
{
    const auto at = m_PropertyIndex.find(name);
    return at == m_PropertyIndex.end() ? nullptr : &m_Properties[at->second];
}

int CCrudeDistMdl::AddProductCutProperty(const std::string& stream, const std::string& quality,
                                         const std::string& variable, double lower, double upper)
{
    const CScdCut* cut = FindCut(stream);
    if (cut == nullptr)
        return Fail("No cut stream " + stream);
    if (!ValidName(variable) || !ValidName(quality))
        return Fail("A product-cut property needs a quality and a variable");
    if (!m_ProductVariables.insert(variable).second)
        return Fail("Variable " + variable + " is defined twice");
    m_ProductProperties.push_back({stream, quality, variable, lower, upper});
    return 0;
}

int CCrudeDistMdl::ProcessConfiguration()
{
    if (m_MicroCuts.empty())
        return Fail("No micro-cuts on the slate");
    m_bProcessed = true;
    return 0;
}

int CCrudeDistMdl::CheckModel()
{
    if (m_MicroCuts.empty())
        return Fail("No micro-cuts on the slate");
    if (m_Columns.empty())
        return Fail("No columns");
    const std::string bal = IsVolumeBasis() ? "VBAL" : "WBAL";
    for (const std::string& crude : m_Crudes)
        if (FindAssay(crude, bal) == nullptr)
            return Fail("Crude " + crude + " has no " + bal + " assay");
    for (const CScdColumn& c : m_Columns)
    {
        if (c.m_Bottom.m_strName.empty())
            return Fail("Column " + c.m_strName + " has no feed");
        bool first = true;
        for (const CScdCut& cut : c.m_Cuts)
        {
            if (cut.m_bPure)
                continue;
            if (!first)
            {
                if (!(Known(cut.m_SiTop.m_dValue) && cut.m_SiTop.m_dValue > 0 && Known(cut.m_SiBtm.m_dValue) &&
                      cut.m_SiBtm.m_dValue > 0))
                    return Fail("Cut " + cut.m_strStream + " needs positive SITOP and SIBTM");
                if (!(Known(cut.m_EcpInt.m_dValue) && cut.m_EcpInt.m_dValue > 0))
                    return Fail("Cut " + cut.m_strStream + " needs a positive ECPINT");
                if (!Known(cut.m_dEcpEstimate))
                    return Fail("Cut " + cut.m_strStream + " needs an ECP estimate");
            }
            first = false;
        }
    }
    return 0;
}

std::map<std::string, double> CCrudeDistMdl::EvaluateAtEstimates() const
{
    CScdNetwork network(*this, "", false);
    network.Evaluate(network.StartArgs());
    std::map<std::string, double> values;
    for (std::size_t o = 0; o < network.Outputs().size(); ++o)
        values[network.Outputs()[o].variable] = network.Value(static_cast<int>(o));
    for (const CScdNetwork::Arg& a : network.Args())
        values[a.name] = a.start;
    return values;
}

int CCrudeDistMdl::GetCutDistribution(const std::string& stream, std::vector<double>& fractions) const
{
    if (FindCut(stream) == nullptr)
        return 1;
    CScdNetwork network(*this, "", false);
    return network.CutFractions(stream, network.StartArgs(), fractions) ? 0 : 1;
}

int CCrudeDistMdl::GetCutTemperatures(const std::string& stream, const std::vector<double>& fractions,
                                      std::vector<double>& temperatures) const
{
    if (FindCut(stream) == nullptr)
        return 1;
    CScdNetwork network(*this, "", false);
    temperatures.clear();
    for (double f : fractions)
        temperatures.push_back(network.StreamTemperature(stream, f));
    return 0;
}

void CCrudeDistMdl::PrintInput(std::ostream& log) const
{
    log << " Crude distillation model input\n";
    log << "  Micro-cuts: " << m_MicroCuts.size() << ", crudes: " << m_Crudes.size()
        << ", properties: " << m_Properties.size() << "\n";
    for (const auto& [keyword, value] : m_Options)
        log << "  " << keyword << " " << value << "\n";
    for (const CScdColumn& c : m_Columns)
    {
        log << "  Column " << c.m_strName << " type " << c.m_nType << " feed " << c.m_Bottom.m_strName << "\n";
        for (const CScdCut& cut : c.m_Cuts)
            log << "   Cut " << cut.m_strStream << (cut.m_bPure ? " pure " + cut.m_strMicroCut : "") << "\n";
    }
}

void CCrudeDistMdl::PrintModel(std::ostream& log) const
{
    log << " Crude distillation model\n";
    for (const CScdColumn& c : m_Columns)
        for (const CScdCut& cut : c.m_Cuts)
            if (!cut.m_bPure)
                log << "  " << cut.m_strStream << " ECP " << Num(cut.m_Ecp.m_dValue) << " SITOP "
                    << Num(cut.m_SiTop.m_dValue) << " SIBTM " << Num(cut.m_SiBtm.m_dValue) << " ECPINT "
                    << Num(cut.m_EcpInt.m_dValue) << "\n";
}

// The configuration file: one record a line, fields separated by tabs,
// numbers with 17 digits.
std::string CCrudeDistMdl::ConfigurationText(double version) const
{
    std::ostringstream out;
    auto line = [&out](std::initializer_list<std::string> fields)
    {
        bool first = true;
        for (const std::string& f : fields)
        {
            out << (first ? "" : "\t") << f;
            first = false;
        }
        out << "\n";
    };
    line({"SCDCONFIG", Num(version)});
    for (const auto& [keyword, value] : m_Options)
        line({"OPTION", keyword, value});
    for (const CScdProperty& p : m_Properties)
        line({"PROPERTY", p.m_strName, std::to_string(p.m_nRule), Num(p.m_dLower), Num(p.m_dUpper), Num(p.m_dScale)});
    for (const auto& [name, index] : m_TbpPoints)
        line({"TBP", name, std::to_string(index)});
    // A model given no slate yet has none to name (the reader refuses a
    // SLATE record without a name).
    if (!m_strSlate.empty())
        line({"SLATE", m_strSlate});
    for (const CScdMicroCut& m : m_MicroCuts)
        line({"MICROCUT", m.m_strName, Num(m.m_dMid), Num(m.m_dFvt)});
    for (const std::string& c : m_Crudes)
        line({"CRUDE", c});
    for (const std::string& c : m_Crudes)
    {
        auto found = m_Assays.find(c);
        if (found == m_Assays.end())
            continue;
        for (const auto& [quality, values] : found->second)
        {
            out << "ASSAY\t" << c << "\t" << quality;
            for (double v : values)
                out << "\t" << Num(v);
            out << "\n";
        }
    }
    for (const auto& [feed, crude] : m_CrudeFeeds)
    {
        auto e = m_FeedEstimates.find(feed);
        line({"FEED", feed, crude, Num(e != m_FeedEstimates.end() ? e->second : kScdUnset)});
    }
    for (const CScdColumn& c : m_Columns)
    {
        line({"COLUMN", c.m_strName, std::to_string(c.m_nType)});
        for (const CScdCut& cut : c.m_Cuts)
        {
            if (cut.m_bPure)
            {
                line({"PURECUT", c.m_strName, cut.m_strMicroCut, cut.m_strStream});
                continue;
            }
            line({"CUT", c.m_strName, cut.m_strStream, cut.m_strEcpVariable, Num(cut.m_dEcpEstimate),
                  Num(cut.m_dEcpMin), Num(cut.m_dEcpMax), Num(cut.m_dStepBound)});
            for (const CScdParameter* p : {&cut.m_Ecp, &cut.m_SiTop, &cut.m_SiBtm, &cut.m_EcpInt})
                line({"PARAM", cut.m_strStream, p->m_strName, Num(p->m_dValue), Num(p->m_dLower), Num(p->m_dUpper),
                      std::to_string(p->m_nKind)});
        }
    }
    for (const CScdMix& m : m_Mixes)
    {
        line({"MIX", m.m_strName, Num(m.m_dLower), Num(m.m_dUpper)});
        for (const CScdSource& s : m.m_Sources)
            line({"MIXSOURCE", m.m_strName, s.m_strName, std::to_string(s.m_nKind)});
    }
    for (const CScdSplit& s : m_Splits)
        line({"SPLIT", s.m_strName, s.m_Feed.m_strName, std::to_string(s.m_Feed.m_nKind), Num(s.m_dFraction),
              Num(s.m_dLower), Num(s.m_dUpper), s.m_strProduct});
    // Bottom feeds last: they may name split products.
    for (const CScdColumn& c : m_Columns)
        if (!c.m_Bottom.m_strName.empty())
            line({"BOTTOM", c.m_strName, c.m_Bottom.m_strName, std::to_string(c.m_Bottom.m_nKind)});
    for (const std::string& m : m_PureComponents)
        line({"PURE", m});
    for (const CScdProductProperty& p : m_ProductProperties)
        line({"PRODPROP", p.m_strStream, p.m_strQuality, p.m_strVariable, Num(p.m_dLower), Num(p.m_dUpper)});
    line({"END"});
    return out.str();
}

int CCrudeDistMdl::WriteConfiguration(const std::string& path, double version)
{
    // Written whole beside its name (never through a link planted there) and
    // renamed into place, so a failed write leaves the old file.
    std::string error;
    if (!WriteOutputFileAtomically(path, ConfigurationText(version), error))
        return Fail("Cannot write " + path + ": " + error);
    return 0;
}

namespace
{

// The records of the configuration file, in the order they are applied: each
// after the records it may name (micro-cuts before the assays that must
// cover them, cuts before their parameters, the mixes and splits they feed,
// splits before the bottom feeds they give), with the fields each takes (an
// assay any number more, a value a micro-cut). A hand-edited file may give
// its records in any order: they are applied in this one, those of one kind
// in the order of the file (a column's cuts keep theirs), so nothing depends
// on where a record stands.
struct RecordKind
{
    const char* kind;
    std::size_t fields;
    bool more = false;
};
const RecordKind kRecordOrder[] = {
    {"OPTION", 3},      {"PROPERTY", 6},  {"TBP", 3},    {"SLATE", 2},  {"MICROCUT", 4}, {"CRUDE", 2},
    {"ASSAY", 3, true}, {"FEED", 4},      {"COLUMN", 3}, {"CUT", 8},    {"PURECUT", 4},  {"PARAM", 7},
    {"MIX", 4},         {"MIXSOURCE", 4}, {"SPLIT", 8},  {"BOTTOM", 4}, {"PURE", 2},     {"PRODPROP", 6},
};

// The kind of a record and its place in that order (a column's cuts of
// either kind share one); null for a record the file may not hold.
const RecordKind* FindRecordKind(const std::string& kind, int& rank)
{
    rank = 0;
    for (const RecordKind& r : kRecordOrder)
    {
        if (kind == r.kind)
            return &r;
        if (std::string(r.kind) != "CUT")
            ++rank;
    }
    return nullptr;
}

} // namespace

bool CCrudeDistMdl::ReadConfigurationText(const std::string& text, std::string& error)
{
    struct Record
    {
        int line = 0;
        int rank = 0;
        std::vector<std::string> f;
    };
    std::vector<Record> records;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool ended = false;
    auto bad = [&error](int at, const std::string& why)
    {
        error = "line " + std::to_string(at) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        ++number;
        // Line ends of any kind: no field ends in a carriage return.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        Record r;
        r.line = number;
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t tab = line.find('\t', start);
            r.f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (number == 1)
        {
            if (r.f[0] != "SCDCONFIG" || r.f.size() < 2)
                return bad(number, "not a crude distillation configuration");
            continue;
        }
        if (r.f[0] == "END")
        {
            ended = true;
            break;
        }
        // A carriage return inside a line would end its field when the line
        // is written again.
        if (line.find('\r') != std::string::npos)
            return bad(number, "a carriage return inside the record " + r.f[0]);
        const RecordKind* kind = FindRecordKind(r.f[0], r.rank);
        if (kind == nullptr || r.f.size() < kind->fields)
            return bad(number, "unknown or short record " + r.f[0]);
        // A field beyond those the record takes would be left out.
        for (std::size_t k = kind->fields; !kind->more && k < r.f.size(); ++k)
            if (!r.f[k].empty())
                return bad(number, "the record " + r.f[0] + " holds more fields than it takes (\"" + r.f[k] +
                                       "\" in field " + std::to_string(k + 1) + ")");
        records.push_back(std::move(r));
    }
    if (!ended)
    {
        error = "the file ends before its END record";
        return false;
    }
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.rank < b.rank; });

    auto num = [](const std::string& s, double& v)
    {
        char* end = nullptr;
        v = std::strtod(s.c_str(), &end);
        return !s.empty() && end != nullptr && *end == '\0';
    };
    int slateLine = 0;
    for (const Record& r : records)
    {
        const std::vector<std::string>& f = r.f;
        const std::string& kind = f[0];
        std::vector<double> v;
        for (std::size_t k = 1; k < f.size(); ++k)
        {
            double d = 0;
            v.push_back(num(f[k], d) ? d : std::nan(""));
        }
        // A whole number field; a field that is none gives a value every
        // operation refuses.
        auto whole = [&](std::size_t k)
        { return k < v.size() && std::isfinite(v[k]) && std::fabs(v[k]) < 1e9 ? static_cast<int>(v[k]) : -999999; };
        int rc = 0;
        if (kind == "OPTION")
            m_Options[f[1]] = f[2];
        else if (kind == "PROPERTY")
            rc = AddProperty({f[1], whole(1), v[2], v[3], v[4]});
        else if (kind == "TBP")
            rc = AddTbpPointDefinition(f[1], whole(1), 1);
        else if (kind == "SLATE")
        {
            // A second slate would drop the micro-cuts of the first.
            if (slateLine != 0)
                return bad(r.line,
                           "a second SLATE record (the slate is named on line " + std::to_string(slateLine) + ")");
            slateLine = r.line;
            rc = SetMicroCutSlate(f[1], 0);
        }
        else if (kind == "MICROCUT")
            rc = AddMicroCutDefToSlate(m_strSlate, f[1], v[1], v[2], 0);
        else if (kind == "CRUDE")
            rc = AddCrudeDefinition(f[1], 0);
        else if (kind == "ASSAY")
        {
            // An assay holds a value for each micro-cut of the slate: one
            // longer would lose its last values.
            if (f.size() - 3 > m_MicroCuts.size())
                return bad(r.line, "the ASSAY of " + f[2] + " for " + f[1] + " holds " + std::to_string(f.size() - 3) +
                                       " values for a slate of " + std::to_string(m_MicroCuts.size()) + " micro-cuts");
            rc = AddCrudeAssayProperty(f[1], f[2], std::vector<double>(v.begin() + 2, v.end()));
        }
        else if (kind == "FEED")
        {
            rc = AddCrudeFeedDefinition(f[1], f[2]);
            if (rc == 0 && Known(v[2]))
                SetCrudeFeedEstimate(f[1], v[2]);
        }
        else if (kind == "MIX")
        {
            rc = AddCrudeMixDefinition(f[1], 0);
            // A bound on one side only is kept too.
            if (rc == 0 && (Known(v[1]) || Known(v[2])))
                rc = AddCrudeMixBounds(f[1], v[1], v[2]);
        }
        else if (kind == "MIXSOURCE")
            rc = AddCrudeMixSource(f[1], f[2], whole(2));
        else if (kind == "COLUMN")
            rc = AddColumnDefinition(f[1], f[1], whole(1));
        else if (kind == "PURECUT")
            rc = AddColumnPureCompCut(f[1], f[2], f[3]);
        else if (kind == "CUT")
        {
            rc = AddColumnProductCut(f[1], f[2], f[3]);
            if (rc == 0)
            {
                CScdCut* cut = FindCut(f[2]);
                cut->m_dEcpEstimate = v[3];
                cut->m_dEcpMin = v[4];
                cut->m_dEcpMax = v[5];
                cut->m_dStepBound = v[6];
            }
        }
        else if (kind == "PARAM")
        {
            CScdCut* cut = FindCut(f[1]);
            if (cut == nullptr)
                return bad(r.line, "no cut " + f[1]);
            // A pure-component cut takes its micro-cut whole: it has no
            // parameters to keep.
            if (cut->m_bPure)
                return bad(r.line, "PARAM for the pure-component cut " + f[1]);
            CScdParameter* p = f[2] == "ECP"      ? &cut->m_Ecp
                               : f[2] == "SITOP"  ? &cut->m_SiTop
                               : f[2] == "SIBTM"  ? &cut->m_SiBtm
                               : f[2] == "ECPINT" ? &cut->m_EcpInt
                                                  : nullptr;
            if (p == nullptr)
                return bad(r.line, "unknown parameter " + f[2]);
            p->m_dValue = v[2];
            p->m_dLower = v[3];
            p->m_dUpper = v[4];
            p->m_nKind = whole(5);
        }
        else if (kind == "SPLIT")
        {
            rc = AddStreamSplit(f[1], 1, f[2], whole(2), 0);
            if (rc == 0)
                rc = SetStreamSplitFractionEstimates(f[1], 1, v[3], v[4], v[5], 1);
            if (rc == 0)
                rc = SetStreamSplitProdName(f[1], 1, f[7], f[7]);
        }
        else if (kind == "BOTTOM")
            rc = AddColumnBottomFeedSource(f[1], f[2], whole(2));
        else if (kind == "PURE")
            SetPureComponent(f[1], 1);
        else if (kind == "PRODPROP")
            rc = AddProductCutProperty(f[1], f[2], f[3], v[3], v[4]);
        if (rc != 0)
            return bad(r.line, m_strError);
    }
    return true;
}

std::unique_ptr<CCrudeDistMdl> CCrudeDistMdl::CreateSCDControlInstance(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "Cannot read " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto model = std::make_unique<CCrudeDistMdl>();
    std::string why;
    if (!model->ReadConfigurationText(text.str(), why))
    {
        error = path + ": " + why;
        return nullptr;
    }
    model->m_bProcessed = !model->m_MicroCuts.empty();
    return model;
}

std::unique_ptr<CCrudeDistMdl> CCrudeDistMdl::Clone() const
{
    // The configuration as the configuration file keeps it (no measurements,
    // no problem), copied member by member: a round trip through the file's
    // text gave the same model but cost more than the generation itself.
    auto copy = std::make_unique<CCrudeDistMdl>();
    copy->m_Options = m_Options;
    copy->m_Properties = m_Properties;
    copy->m_TbpPoints = m_TbpPoints;
    copy->m_strSlate = m_strSlate;
    copy->m_MicroCuts = m_MicroCuts;
    copy->m_Crudes = m_Crudes;
    copy->m_MicroCutNames = m_MicroCutNames;
    copy->m_CrudeNames = m_CrudeNames;
    copy->m_Assays = m_Assays;
    copy->m_CrudeFeeds = m_CrudeFeeds;
    copy->m_FeedEstimates = m_FeedEstimates;
    copy->m_Columns = m_Columns;
    copy->m_Mixes = m_Mixes;
    copy->m_Splits = m_Splits;
    copy->m_PureComponents = m_PureComponents;
    copy->m_ProductProperties = m_ProductProperties;
    copy->m_PropertyIndex = m_PropertyIndex;
    copy->m_ColumnIndex = m_ColumnIndex;
    copy->m_MixIndex = m_MixIndex;
    copy->m_SplitIndex = m_SplitIndex;
    copy->m_CutIndex = m_CutIndex;
    copy->m_SplitProducts = m_SplitProducts;
    copy->m_ProductVariables = m_ProductVariables;
    copy->m_bProcessed = m_bProcessed;
    return copy;
}
