// The document of the model template and of the templates that host
// components in windows. It holds no model data of its own (the model lives
// in the application object); it is the object automation exposes, and it
// serves two of automation's methods: the case numbers of a case XML file
// and the entries of a model table for a case.
#pragma once

#include "platform/uicore/Document.h"

#include <vector>

class CCaseState;

// A model table as automation reads it: row 0 holds the column names, each
// later row one row of the table; every cell as text.
using RawTableRows = std::vector<std::vector<CString>>;

class CQUOR32Doc : public CDocument
{
public:
    // The path is the current model's name, else the program folder's file
    // "ScraDEI"; set without a recent-file entry, not modified.
    CQUOR32Doc();

    BOOL OnNewDocument() override;

    // The last client let go: clears the modified flag; TRUE when the
    // document is to be destroyed now (m_bReleaseOnFinalRelease), FALSE when
    // it stays.
    BOOL OnFinalRelease();

    // The numbers of the "Number" attributes of the "Case" elements under the
    // root "Cases", each as "%03d", joined with ",". FALSE (and empty text)
    // when the file cannot be read as XML.
    static BOOL ReadCaseNumbersXml(const CString& strFile, CString& strNumbers);

    // The entries of the table for the case, joined with ",": the rows of the
    // raw table (read by the caller for case max(nCase, 0) and the model)
    // that are neither disabled nor unreported, then the rows the case adds.
    // Empty when there is none. FALSE when the raw table has rows but no
    // "ROWNAMES" column, so its entries cannot be listed.
    static BOOL ListTableEntries(int nCase, const CString& strTable, const RawTableRows& raw, CCaseState& state,
                                 CString& strEntries);

    // The entry name of a table row: "CAPS" drops a leading "C" and "PROCLIM"
    // a leading "Z" when the name has at least 5 characters in a global model
    // (4 otherwise); with extended tags a leading ":" goes too.
    static CString RemoveEntryPrefix(const CString& strTable, const CString& strRow, BOOL bGlobalModel,
                                     BOOL bExtendedTags);

    // Set to the negation of automation's UserControl property.
    BOOL m_bReleaseOnFinalRelease = TRUE;

private:
    void SetPathByRule();
};
