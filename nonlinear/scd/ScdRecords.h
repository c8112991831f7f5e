// The records the shortcut distillation problem builder and the calibration
// share: named quality limits, the micro-cut values captured per crude, the
// unit mixes of the test runs and the driver's store of captured data.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A named limit on a quality of a cut stream, a measured test value or a
// charge entry. Limit values are 1e30 when not given.
struct CQualityLimit
{
    CQualityLimit() = default;
    explicit CQualityLimit(std::string name) : m_strName(std::move(name)) {}

    bool m_bMeasured = false;
    bool m_bEfficiency = false;
    std::string m_strName;
    std::string m_strStream;
    std::string m_strQuality;
    int m_nPercent = -1; // TBP percentage, -1 when none
    double m_dLower = 1e30;
    double m_dUpper = 1e30;
    double m_dLimit = 1e30; // the third limit value
    double m_dTest = 1e30;
};
using CQualityLimitArray = std::vector<std::unique_ptr<CQualityLimit>>;

inline void SortByName(CQualityLimitArray& array)
{
    std::stable_sort(array.begin(), array.end(),
                     [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
}

// One crude's values on the micro-cut slate (its VBAL or WBAL group).
class CCrudeMicroCut
{
public:
    explicit CCrudeMicroCut(std::string name) : m_strName(std::move(name)) {}
    std::string m_strName;
    std::vector<double> m_Values; // empty until captured
};

// A crude unit's test charge: its entries (named by their tags, the amount
// in the test value) and their total.
class CUnitMix
{
public:
    explicit CUnitMix(std::string name) : m_strName(std::move(name)) {}
    std::string m_strName;
    double m_dTotal = 0;
    CQualityLimitArray m_Entries;
};

// The micro-cut data the builder captures for the calibration, and the unit
// mixes the calibration builds.
class CCrudeTBP
{
public:
    bool m_bCaptureMicroCuts = false;
    int m_nMicroCuts = 0;
    std::vector<double> m_Fvts;
    std::vector<std::unique_ptr<CCrudeMicroCut>> m_CrudeMicroCuts; // sorted by name after capture
    std::vector<std::unique_ptr<CUnitMix>> m_UnitMixes;

    // Binary search on the crude name; nullptr when absent.
    const CCrudeMicroCut* FindCrude(const std::string& name) const
    {
        auto it = std::lower_bound(m_CrudeMicroCuts.begin(), m_CrudeMicroCuts.end(), name,
                                   [](const auto& r, const std::string& n) { return r->m_strName < n; });
        return it != m_CrudeMicroCuts.end() && (*it)->m_strName == name ? it->get() : nullptr;
    }
    // Linear search; the mix is appended when absent.
    CUnitMix& GetUnitMix(const std::string& name)
    {
        for (auto& m : m_UnitMixes)
            if (m->m_strName == name)
                return *m;
        m_UnitMixes.push_back(std::make_unique<CUnitMix>(name));
        return *m_UnitMixes.back();
    }
};
