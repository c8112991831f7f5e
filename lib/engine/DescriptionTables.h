// Where the descriptions of a generated model's streams, utilities and units
// and the names of its units of measure come from: the row texts of the
// first table of each name the generation read (the flowsheet file and the
// engine's result tables show them).
#pragma once

#include "lib/engine/GeneratedModel.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace qengine
{

// The first table of each name the descriptions come from.
class DescriptionTables
{
public:
    explicit DescriptionTables(const GeneratedModel& model)
    {
        for (const InputTable& t : model.tables)
        {
            if (m_submods == nullptr && t.Name() == "SUBMODS")
                m_submods = &t;
            for (std::size_t k = 0; k < kTextTables.size(); ++k)
                if (m_text[k] == nullptr && t.Name() == kTextTables[k])
                    m_text[k] = &t;
        }
    }

    const InputTable* Submods() const { return m_submods; }
    const InputTable* Blnall() const { return m_text.back(); }

    // The stream's description: its text in the first of the purchase,
    // sales, utility and blend tables that gives one.
    std::string TextOf(const std::string& stream) const
    {
        for (const InputTable* t : m_text)
            if (t != nullptr)
            {
                const int r = t->FindRow(stream);
                if (r >= 0 && !t->Text(r).empty())
                    return t->Text(r);
            }
        return std::string();
    }

private:
    static constexpr std::array<std::string_view, 7> kTextTables = {"BUY",    "SELL",   "UTILBUY", "UTILSEL",
                                                                    "BLENDS", "BLNMIX", "BLNALL"};
    const InputTable* m_submods = nullptr;
    std::array<const InputTable*, 7> m_text{};
};

// The model's own names of its volume and weight units (SETUP VOL and WGT,
// their row texts), else BBLS and MTONS.
inline std::pair<std::string, std::string> ModelUnitNames(const GeneratedModel& model)
{
    std::pair<std::string, std::string> units{"BBLS", "MTONS"};
    if (const InputTable* setup = model.FindTable("SETUP"))
        for (auto [key, unit] : {std::pair{"VOL", &units.first}, {"WGT", &units.second}})
            if (const int r = setup->FindRow(key); r >= 0 && !setup->Text(r).empty())
                *unit = setup->Text(r);
    return units;
}

} // namespace qengine
