// The matrix listing as an HTML report: every row of a generated matrix under
// the model's extended tags, with its type, right-hand side, range and
// coefficients, a warning for a row that has nothing negative or nothing
// positive in it, then the free and the bounded columns. It reads the
// extended-tag copy of the matrix in the model folder: ExtendedTagMpsBcd.mps
// (the dump) or ExtendedTagMpsProb.mps. Rows are listed in alphabetical order.
//
// The three row sources feed the report base's table writer.
#pragma once

#include "reports/HtmlReport.h"
#include "matrixtools/MpsParser.h"

class CMatrixListingReport : public CHtmlReport
{
public:
    // The output name (the listing's name with ".htm") and the matrix choice:
    // TRUE lists the dump's copy, FALSE the matrix file's.
    CMatrixListingReport(const CString& strOutputName, BOOL bBcdMatrix);

    int GetHeaderLineCount() override { return CHtmlReport::GetHeaderLineCount() + 4; }
    void WriteBody() override;
    CString GetPageBreak(const CString& strAnchor, bool bTemplate) override;

    // The matrix file the listing reads.
    CString GetMatrixPath();
    // The number of row warnings the last body raised.
    int GetWarningCount() const { return m_nWarnings; }

private:
    friend class CMatrixListDataSrc;
    // Counts a row warning: the first three also go to the run log.
    void RaiseWarning(const CString& text);

    BOOL m_bBcdMatrix;
    int m_nWarnings = 0;
};

// The matrix rows, one table section per row: its heading (name, type, right-
// hand side, range), its coefficients five to a table row, then a sign
// warning when the row has nothing negative or nothing positive in it.
class CMatrixListDataSrc : public CQuorAdoDataSrc
{
public:
    CMatrixListDataSrc(CMatrixListingReport& report, const CMpsParser& parser) : m_report(report), m_parser(parser) {}
    int FetchRow(const CString& title, CReportRowValues& values, CReportRowMarks& marks, CStringArray& columnTexts,
                 CStringArray& columnClasses) override;
    bool IsDone() const { return m_bDone; }
    // Whether a matrix row with entries has been listed.
    bool HasListedEntries() const { return m_bListedEntries; }

private:
    CMatrixListingReport& m_report;
    const CMpsParser& m_parser;
    size_t m_nPosition = 0;
    std::vector<const CMatrixColumnRecord*> m_pending;
    size_t m_nNextPending = 0;
    bool m_bDone = false;
    bool m_bListedEntries = false;
    int m_nEntries = 0;
    int m_nNegative = 0;
    int m_nPositive = 0;
};

// The columns declared free, twelve to a table row.
class CMatrixFreeColumnsDataSrc : public CQuorAdoDataSrc
{
public:
    CMatrixFreeColumnsDataSrc(CMatrixListingReport& report, const CMpsParser& parser) : m_parser(parser)
    {
        (void)report;
    }
    int FetchRow(const CString& title, CReportRowValues& values, CReportRowMarks& marks, CStringArray& columnTexts,
                 CStringArray& columnClasses) override;

private:
    const CMpsParser& m_parser;
    std::vector<CString> m_names;
    size_t m_nPosition = 0;
};

// The bounds, one to a table row; a column's later bounds without its name.
class CMatrixBoundedColumnsDataSrc : public CQuorAdoDataSrc
{
public:
    CMatrixBoundedColumnsDataSrc(CMatrixListingReport& report, const CMpsParser& parser) : m_parser(parser)
    {
        (void)report;
    }
    int FetchRow(const CString& title, CReportRowValues& values, CReportRowMarks& marks, CStringArray& columnTexts,
                 CStringArray& columnClasses) override;

private:
    const CMpsParser& m_parser;
    size_t m_nPosition = 0;
    CString m_strLastColumn;
    bool m_bAnyReturned = false;
};
