// The schedule's model structure laid out from a build, written as
// Model_SX.txt for the structure dialog to show and save as MODEL.Txt.
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::string Text(const CString& s)
{
    return std::string(s.GetString());
}

bool Known(const std::vector<CString>& list, const CString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

std::string CSchedDoc::GenerateStructureText() const
{
    // The unit operation time slices in code order, by unit.
    std::vector<CString> codes;
    for (int i = 0; i < m_aSequences.GetSize(); ++i)
        if (m_aSequences[i]->m_nType == 0 && m_aSequences[i]->m_strCode.GetLength() == 7)
            codes.push_back(m_aSequences[i]->m_strCode);
    std::sort(codes.begin(), codes.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    std::vector<CString> units;
    for (const CString& code : codes)
        if (!Known(units, code.Left(4)))
            units.push_back(code.Left(4));

    std::string out = "0  Schedule\n";
    for (const CString& unit : units)
    {
        out += "   1  " + Text(unit) + "\n";
        out += "      " + Text(unit) + "\n";
        char letter = 0;
        for (const CString& code : codes)
        {
            if (code.Left(4) != unit)
                continue;
            if (code[5] != letter)
            {
                letter = code[5];
                out += "      2  " + std::string(1, letter) + "\n";
            }
            out += "      S  " + Text(code.Mid(4)) + "\n";
            out += "         C  " + Text(code) + "\n";
            // The throughput columns: the unit's matrix columns of the same
            // mode letter and slice that are no time slice or switching
            // variable, with the balance rows they enter.
            std::vector<CString> throughputs;
            std::vector<std::pair<CString, CString>> feeds, products;
            for (const auto& [key, primal] : m_mapMatrixPrimals)
            {
                const CString column = key.Left(7), row = key.Mid(7);
                if (column.Left(4) != unit || column.Mid(5, 2) != code.Mid(5, 2) ||
                    CString("CIJL").Find(column[4]) >= 0)
                    continue;
                if (!Known(throughputs, column))
                    throughputs.push_back(column);
                double value = 0.0;
                for (int p = 1; p < primal->m_arrActivity.GetSize() && value == 0.0; ++p)
                    if (primal->m_arrActivity[p] != 1e30)
                        value = primal->m_arrActivity[p];
                // A column takes its feed into its balance row with a
                // positive entry and gives its products with negative ones.
                if (value > 0.0)
                    feeds.emplace_back(row, column);
                else if (value < 0.0)
                    products.emplace_back(row, column);
            }
            for (const CString& t : throughputs)
                out += "         T  " + Text(t) + "\n";
            for (const auto& [row, column] : feeds)
                out += "         I  " + Text(row) + " " + Text(column) + "\n";
            for (const auto& [row, column] : products)
                out += "         O  " + Text(row) + " " + Text(column) + "\n";
        }
    }
    // The tanks: the materials the inventory table limits.
    for (const auto& [key, material] : m_mapMaterials)
    {
        bool limited = false;
        for (int i = 0; i < m_aPinvRows.GetSize() && !limited; ++i)
            limited = m_aPinvRows[i] == key.Mid(4);
        if (limited)
            out += "   T " + Text(key) + "\n";
    }
    return out + "\n";
}

BOOL CSchedDoc::WriteGeneratedStructure() const
{
    const CString path = JoinPath(m_settings.modelFolder, "Model_SX.txt");
    std::string error;
    if (!WriteFileAtomically(PathToUtf8(path), GenerateStructureText(), error))
        return ShowWarning(path + " could not be written: " + CString(error.c_str()));
    return TRUE;
}
