// The input image: a workbook copy of every input table as a run read it.
#pragma once

#include "appcore/ResultsTable.h"

class IInputImage
{
public:
    virtual ~IInputImage() = default;

    virtual BOOL IsAvailable() = 0;
    // Records a table as read in the input image of the model (folder and case
    // number select the workbook).
    virtual BOOL WriteTable(const CString& modelName, const CString& modelFolder, int caseNumber,
                            const CResultsTable& table) = 0;
    // Finishes and saves the model's input image workbook.
    virtual BOOL Finish(const CString& modelName) = 0;
};

class CUnavailableInputImage : public IInputImage
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL WriteTable(const CString& modelName, const CString& modelFolder, int caseNumber,
                    const CResultsTable& table) override;
    BOOL Finish(const CString& modelName) override;
};
