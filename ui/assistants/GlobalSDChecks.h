// The checks of the global supply and demand tables before they are saved
// or when the planner asks: GSUPPLY against SUPPLY and the plants' BUY
// tables, DEMALLOC and DEMAND against the markets, the plants' SELL tables
// and the bounds the allocations can meet. In report mode the first problem
// is shown and ends the check; in save mode each problem is asked about
// ("Save table anyway?") and No ends it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CGlobalSDWizard;

class CGlobalCheckReporter
{
public:
    explicit CGlobalCheckReporter(BOOL bReportMode) : m_bReportMode(bReportMode) {}
    virtual ~CGlobalCheckReporter() = default;
    // The message nID with %1 (and %2); TRUE when the check goes on.
    BOOL Report(UINT nID, const CString& strFirst, const CString& strSecond = CString());

protected:
    // Shows or asks the text; TRUE to go on.
    virtual BOOL Tell(const CString& strText);

private:
    BOOL m_bReportMode;
};

BOOL VerifyGlobalSupply(const CGlobalSDWizard& wizard, CGlobalCheckReporter& reporter);
BOOL VerifyGlobalDemand(const CGlobalSDWizard& wizard, CGlobalCheckReporter& reporter);
