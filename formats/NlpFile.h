// CNLPFile: the matrix of one local model during nonlinear model generation:
// the linear matrix of CMpsFile plus the variables created by the generation
// steps, the rows of the nonlinear model and one record per linear column.
#pragma once

#include "formats/MpsFile.h"
#include "formats/NlpRecords.h"

class CNLPFile : public CMpsFile
{
public:
    CNLPFile() = default;
    ~CNLPFile() override
    {
        m_NlpCols.DeleteAll();
        m_NlpRows.DeleteAll();
        m_AuxCols.DeleteAll();
    }

    CRecordArray<CNLPCol> m_NlpCols; // by name
    CRecordArray<CNLPRow> m_NlpRows; // by name
    CRecordArray<CNLPCol> m_AuxCols; // by name
};
