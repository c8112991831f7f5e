// The outside analysis programs that the application drives by automation:
// the matrix analysis program (opens a matrix file or a matrix listing and,
// for the solution's listings, reads the solution from the results tables)
// and the solution browser. A document of either takes property puts and
// method calls by dispatch id; the callers fix the ids, the values and their
// order. This platform has neither program: the installed implementation
// says so, and tests put a double in its place.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <stdexcept>

// An automation error of a document (the program was closed, a call failed).
class CAutomationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class IAutomationDocument
{
public:
    virtual ~IAutomationDocument() = default;
    virtual void PutBool(int dispatchId, BOOL value) = 0;
    virtual void PutText(int dispatchId, const CString& value) = 0;
    virtual BOOL CallWithText(int dispatchId, const CString& argument) = 0;
    virtual BOOL CallWithTwoTexts(int dispatchId, const CString& first, const CString& second) = 0;
    virtual void CallWithLong(int dispatchId, long value) = 0;
    virtual double CallForDouble(int dispatchId) = 0;
};

class IAnalysisPrograms
{
public:
    virtual ~IAnalysisPrograms() = default;
    // FALSE when the program is not there at all.
    virtual BOOL HasMatrixAnalysis() = 0;
    virtual BOOL HasSolutionBrowser() = 0;
    // A new document of the program; null when it could not be created.
    virtual std::shared_ptr<IAutomationDocument> CreateMatrixAnalysis() = 0;
    virtual std::shared_ptr<IAutomationDocument> CreateSolutionBrowser() = 0;
};

// The programs in use: neither program unless one was installed.
IAnalysisPrograms& GetAnalysisPrograms();
// Installs the programs; null puts back the one without programs.
void SetAnalysisPrograms(std::unique_ptr<IAnalysisPrograms> programs);
