// The problem arrays of either LP driver seen through the view the shared
// file writers take (penalty file, matrix dumps). The holder keeps the
// converted names and the joined entry arrays the view points into.
#pragma once

#include "formats/MatrixView.h"

#include <string>
#include <vector>

class CPlexLP;
class CXpressLP;

class CDriverMatrixView
{
public:
    explicit CDriverMatrixView(const CPlexLP& lp);
    explicit CDriverMatrixView(const CXpressLP& lp);
    CDriverMatrixView(const CDriverMatrixView&) = delete;
    CDriverMatrixView& operator=(const CDriverMatrixView&) = delete;

    const MatrixView& View() const { return m_view; }

private:
    std::vector<std::string> m_rowNames, m_colNames, m_freeRowNames;
    std::vector<int> m_rowIndex, m_freeRowStart;
    std::vector<double> m_values;
    MatrixView m_view;
};
