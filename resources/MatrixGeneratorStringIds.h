// The string ids of the matrix generator, the table-load run and the
// advanced optimisation commands.
#pragma once

#include "platform/afx/Types.h"

// The matrix generator, the table-load run and the advanced optimisation commands.
constexpr UINT IDS_MG_START_FAILED = 1797;          // "Unhandled exception starting the QVT matrix generator."
constexpr UINT IDS_MG_LOAD_FAILED = 1798;           // "Unhandled exception loading the model data ..."
constexpr UINT IDS_MG_CASES_FAILED = 1799;          // "Unhandled exception loading the cases ..."
constexpr UINT IDS_MG_VALIDATION_FAILED = 1800;     // "Unhandled exception performing validation ..."
constexpr UINT IDS_MG_STACKING_FAILED = 1802;       // "Unhandled exception performing case stacking ..."
constexpr UINT IDS_MG_INVALID_DATA = 1813;          // "There was invalid data in Excel during table loading. ..."
constexpr UINT IDS_MG_INVALID_DATA_NO_SOLVE = 2654; // the same, the solve prevented
constexpr UINT IDS_MG_CASE_ERRORS = 2662;           // "Error processing cases. ..."
constexpr UINT IDS_MG_VALIDATION_CANCELED = 2663;   // "User Canceled Data Validation."
constexpr UINT IDS_MG_EXECUTION_CANCELED = 2665;    // "User Canceled Model Execution."
constexpr UINT IDS_MG_TABLE_LOAD_CANCELED = 2666;   // "User Canceled Table Loading. Closing Model."
constexpr UINT IDS_TABLE_LOAD_NO_SOLVE = 2653;      // "The generate/solve did not occur due to errors ..."
constexpr UINT IDS_TABLE_LOAD_NO_VALIDATION = 2655; // "The validation did not occur due to errors ..."
constexpr UINT IDS_CASE_NOT_GENERATED = 62614;      // "Errors in case.  Matrix not generated."
constexpr UINT IDS_GENERATE_THE_MATRIX = 62622;     // "Please generate the matrix."
constexpr UINT IDS_MODEL_NAME_TOO_LONG = 63501;     // "Please Reduce the Length of the Model Name"
constexpr UINT IDS_RVQ_UNUSABLE = 61448;            // "The RVQ file is not found or ..."
constexpr UINT IDS_AO_REPORT_FILES = 62611;         // "AO Execution Report Files %s"
constexpr UINT IDS_AO_REPORT_GENERATING = 62612;    // "Generating AO Execution Report ..."
