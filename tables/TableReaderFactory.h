// Creation of the reader that a table's source kind calls for, and the one-go
// read of a worksheet table that model tables use.
//
// The concrete readers live in their own units and are installed here by
// source kind (SetTableReaderFactory); a kind without a reader makes the
// table read fail with status 1. ReadWorksheetTablePart runs the installed
// worksheet table read (SetWorksheetTableReader), or, when none is
// installed, the same steps over the reader installed for SourceWks.
#pragma once

#include "tables/BaseTbl.h"

#include <iosfwd>
#include <memory>

using TableReaderFactory = std::unique_ptr<CBaseTbl> (*)(CIOOptions* pOptions, std::ostream* pLog);
// The reader of a data region between two marker rows of a worksheet.
using DataRegionReaderFactory = std::unique_ptr<CBaseTbl> (*)(CIOOptions* pOptions, std::ostream* pLog,
                                                              const CString& strBeginMarker,
                                                              const CString& strEndMarker);

// Reads one worksheet table in one go: the description names file and sheet
// and receives the read results; rows, special (starred record) rows and
// comment rows go to the arrays; the three source properties are read-only
// attribute, the file has formulas, the always-one flag. Status 0 read, 1
// open failed, 2 selection failed, 4 close failed, 21 type mismatch.
using WorksheetTableReader = int (*)(CIoTableDescription& description, int nPartIndex, const CString& strKeyFields,
                                     const CString& strKeyValues, const CString& strExtractFields,
                                     CString& strFormatName, CColumnArray& keyColumns, CColumnArray& dataColumns,
                                     CIoRowArray& rows, CIoRowArray& specialRows, CIoRowArray& commentRows,
                                     int& nReadOnly, int& nHasFormulas, int& nOpenFlag, BOOL bKeepFormulas);

// Each setter returns the previous entry (so tests can restore it).
TableReaderFactory SetTableReaderFactory(int nSourceType, TableReaderFactory pfnFactory);
DataRegionReaderFactory SetDataRegionReaderFactory(DataRegionReaderFactory pfnFactory);
WorksheetTableReader SetWorksheetTableReader(WorksheetTableReader pfnReader);
// The worksheet table read installed now (null when none is).
WorksheetTableReader GetWorksheetTableReader();

// Null when the kind has no reader here.
std::unique_ptr<CBaseTbl> CreateTableReader(int nSourceType, CIOOptions* pOptions, std::ostream* pLog);
std::unique_ptr<CBaseTbl> CreateDataRegionReader(CIOOptions* pOptions, std::ostream* pLog,
                                                 const CString& strBeginMarker, const CString& strEndMarker);

int ReadWorksheetTablePart(CIoTableDescription& description, int nPartIndex, const CString& strKeyFields,
                           const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                           CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows,
                           CIoRowArray& specialRows, CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas,
                           int& nOpenFlag, BOOL bKeepFormulas);

// The first error the last ReadWorksheetTablePart of this thread reported
// (the cell that stopped it); empty when it read or said no reason.
const CString& LastWorksheetReadError();
// What a worksheet table reader gives as the reason its read failed.
void NoteWorksheetReadError(const CString& strText);

// The read options of a table read: message boxes for errors off, no backup,
// backup extension "BAK".
void SetTableReadOptions(CIOOptions& options);

// The steps of one read through a reader (open, source properties, select,
// close); for a worksheet also the read results in the description and the
// format name. Status as for WorksheetTableReader.
int RunTableRead(CBaseTbl& reader, CIoTableDescription& description, BOOL bWorksheet, const CString& strKeyFields,
                 const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                 CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows, int& nReadOnly,
                 int& nHasFormulas, int& nOpenFlag);
