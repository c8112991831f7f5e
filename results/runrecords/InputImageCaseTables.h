// The CASE and EXPERT tables in the input image. They are sheets of keyword
// rows that name other tables and the rows and columns to change, so they
// are copied from their source sheets cell by cell, with every table, row and
// column name they refer to turned into its extended-tag text
// (host/ExtendedTagNames.h). Saving a model in the extended-tag format
// copies them (while m_bInputImageExportRunning is set) before the other
// tables go to the image.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQUOR32App;
class CQuorModelFile;
class CTableFile;
class CXlsxEditor;
class WksFile;

// Copies every enabled source sheet of the table ("CASE" or "EXPERT") of the
// model into a sheet of the image named after the source's sheet part in
// upper case. Nothing is done (TRUE) unless the model's
// SaveInputToSpreadsheetsOn is on or a conversion runs, nor for a local
// model while a global model is open; a table without enabled sources
// restores the idle status text. A source that cannot be opened (warning
// "Unable to retrieve data from existing table") or has fewer than two
// columns (warning 364) ends the copy with the warning's answer (FALSE).
BOOL WriteCaseTablesToInputImage(CQUOR32App& app, CQuorModelFile& model, const CString& strTable);

// Copies one opened source sheet into the image sheet: blank rows are
// dropped, comment rows ("*" first) copied as they stand, names converted.
// A number in a row's first cell is refused with warning 15289 and nothing
// of the sheet is written. Number cells that no conversion changes stay
// numbers. FALSE when the image refuses a cell (in the run log, naming the
// image and sheet).
BOOL WriteCaseTableImage(WksFile& source, CXlsxEditor& image, int nSheet, const CTableFile& entry,
                         const CString& strTable);
