// What the two option dialogs of the VENK sheet's Global Optimization page
// show and store: one row per slot of the multistart block (the page's own
// layout, 18 integers and 7 doubles from slot 0) or of the
// global-optimisation block (65 and 16), each with its setting, its value
// and its built-in default. A slot that repeats an earlier slot's setting
// follows it and is not edited. Values are checked when set; Store puts
// them into the settings as the solver's vectors come back.
#pragma once

#include "model/settings/NonlinearOptionVectors.h"

#include <string>
#include <vector>

class CNonlinearOptionTable
{
public:
    enum class Block
    {
        MultiStart,
        GlobalOptimality,
    };
    struct Row
    {
        std::string setting;
        std::string value;
        std::string defaultValue;
        bool integer = true;
        bool editable = true; // false for a slot that repeats an earlier one
    };

    CNonlinearOptionTable(Block block, CModelSettingValues& settings);

    const std::vector<Row>& Rows() const { return m_Rows; }
    // False with the reason (naming the setting) for a value that is no
    // number of its kind; the row keeps its value.
    bool SetValue(std::size_t row, const std::string& text, std::string& error);
    // The rows into the settings.
    bool Store(std::string& error);

private:
    struct Place
    {
        bool integer;
        std::size_t at;
    };
    Block m_block;
    CModelSettingValues& m_settings;
    NonlinearOptionVectors m_vectors{0, 0};
    std::vector<Row> m_Rows;
    std::vector<Place> m_Places;
};
