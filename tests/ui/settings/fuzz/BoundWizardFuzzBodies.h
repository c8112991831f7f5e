// The body of the fuzz target of the bound wizard's records, shared with the
// corpus replay of the ordinary test build: the bytes are a numbered
// solution file ("VENK_Solution.001") laid over a few stored columns, whose
// statistics, outliers and proposed bounds are then computed. The first
// byte picks a plain, periodic or global periodic model.
#pragma once

#include "tests/support/FuzzInputFile.h"
#include "ui/settings/BoundWizard.h"

#include <cstddef>
#include <cstdint>
#include <memory>

inline void FuzzBoundWizardRecords(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    (void)testsupport::FuzzInputFile(data + 1, size - 1, "VENK_Solution.001");
    CVenkBoundWizard wizard;
    wizard.m_bPeriodic = data[0] % 3 != 0;
    wizard.m_bGlobal = data[0] % 3 == 2;
    wizard.m_bUnboundedOnly = data[0] % 2 == 0;
    wizard.m_strModelFolder = testsupport::FuzzFolder().string().c_str();
    CBoundWizDataArray variables;
    for (const char* name : {"X01", "X02A", "XBLEND12A", "B"})
    {
        auto record =
            std::make_unique<CBoundWizData>(CVenkBoundWizard::BaseName(name, wizard.m_bPeriodic, wizard.m_bGlobal));
        record->m_dActivity = 150;
        variables.push_back(std::move(record));
    }
    variables.back()->m_dUpper = 6000;
    if (!wizard.ApplyAlternateSolution(1, variables))
        return;
    wizard.ComputeStatistics(variables);
    CBoundWizDataArray outliers;
    wizard.FindOutliers(variables, outliers, 0, 100);
}
