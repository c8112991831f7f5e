// The contract between the program and the engine library: the entry points
// the program calls, the host callback table the engine calls back through,
// the engine parameter block, the run files both sides name (formats/RunFiles.h), and the
// fixed-width text conventions. The program and every engine build include
// this one header, so both sides agree on every slot, argument and offset.
//
// Conventions of every call in either direction:
//   - texts go as a pointer and a length (or a width fixed by the slot); they
//     are blank-padded to the length and need not be NUL-terminated
//     (formats::PutBlankPadded builds such a field, formats::FixedFieldText
//     reads one back: up to the first NUL, trailing blanks removed);
//   - counts, codes and handles are 32-bit ints, by value or through out-cells;
//     an error out-cell holds 0 for success and 1 for failure unless a slot
//     says otherwise;
//   - handles are ids in tables kept by their owner (the host's open files and
//     searches, results tables, formulas), never pointers;
//   - table values are 32-bit floats; 1e30 marks a missing or infinite value.
#pragma once

#include "formats/FixedFields.h"
#include "formats/engine/EngineResult.h"
#include "formats/ModelType.h"
#include "formats/RunFiles.h"

#include <cstddef>
#include <cstdint>

// A 32-bit handle cell: an id the owner of the object looks up, 0 or -1 when
// there is none (as the slot says). Never a pointer.
using QuorHandle = std::int32_t;
static_assert(sizeof(QuorHandle) == 4);

// The value that marks a missing table value, as the float the engine stores.
inline constexpr float kQuorMissingValue = 1e30f;
// The engine version the program accepts (compared exactly).
inline constexpr float kQuorEngineVersion = 12.0f;

// ---------------------------------------------------------------------------
// Field widths and fixed texts of the entry points.

inline constexpr int kProblemSizeWidth = 8;      // "LARGE   "
inline constexpr int kModelNameWidth = 256;      // model name block
inline constexpr int kListingNameWidth = 256;    // listing block
inline constexpr int kPassCodeWidth = 4;         // recursion pass code
inline constexpr int kReportKindWidth = 8;       // report kind of the report writer
inline constexpr int kReportTextWidth = 256;     // the four texts of the report writer
inline constexpr int kServerValueNameWidth = 16; // name given to the server-value entries

inline constexpr const char* kProblemSizeWord = "LARGE   ";

// Pass codes of the recursion entry (always passed with length 4).
inline constexpr const char* kPassExit = "EXIT";
inline constexpr const char* kPassLp = "    ";
inline constexpr const char* kPassMip1 = "M1  ";
inline constexpr const char* kPassMip2 = "M2  ";
inline constexpr const char* kPassSchedule = "M3  ";

// Report kinds of the report writer entry (blank-padded to 8).
inline constexpr const char* kReportKinds[] = {"SUMMARY", "FULL", "BOTH", "DOWN", "ACROSS", "FLOWMAP", "SPLIT"};
// A listing name that sends a report nowhere (compared without regard to case).
inline constexpr const char* kNullListingName = "NUL";

// ---------------------------------------------------------------------------
// The engine parameter block: one packed record that every entry receives.
// Integers are 32-bit little-endian, floats 32-bit and doubles 64-bit IEEE,
// texts byte fields in the Windows-1252 code page. The host fills it before a
// run and refills its setting fields after each case's settings are applied;
// the engine only reads it. Bytes named unused* are never written.

// Indexes into QuorEngineParameterBlock::sectionFlags.
enum QuorSectionFlag : int
{
    kSectionProdRatOn = 0,
    kSectionRecipesOn,
    kSectionBlendOn,
    kSectionUnitOpsOn,
    kSectionYieldsOn,
    kSectionBlendsSectionOn,
    kSectionBoundsSectionOn,
    kSectionSDMapSectionOn,
    kSectionUTMapSectionOn,
    kSectionSubmodsSectionOn,
    kSectionRecurseSectionOn,
    kSectionPRMapSectionOn,
    kSectionBlValSectionOn,
    kSectionZeroPSSectionOn,
    kSectionPenaltySectionOn,
    // six flags that are always 0 follow
    kSectionSignReverseSectionOn = 21,
    kSectionFlagCount = 200,
};

// The model type of the parameter block: a QuorModelType, or this value for
// a periodic model run with scheduling.
inline constexpr int kEngineModelTypePeriodicScheduling = 4;

#pragma pack(push, 1)
struct QuorEngineParameterBlock
{
    std::int32_t textLinesPerPage; // setting TextLinesPerPage
    std::int32_t quorOption;       // program option Quor
    char spreadsheetExtension[5];  // e.g. "xls", NUL-terminated
    char homeDirectory[256];       // the run directory, NUL-terminated
    char dbfText[4];               // "DBF", NUL-terminated
    char workbookExtension[5];     // NUL-terminated
    char blankWord[8];             // eight blanks
    char blankField[40];           // blanks
    char programVersion[12];       // at most 11 characters, blank-filled
    char runIdPrefix[4];           // first four characters of the run id
    char unused342[2];
    std::int32_t modelTables;          // setting ModelTables
    std::int32_t tableRows;            // setting TableRows
    std::int32_t tableColumns;         // setting TableColumns
    std::int32_t tableRowColumns;      // setting TableRowColumns
    std::int32_t lpMatrixRows;         // setting LPMatrixRows
    std::int32_t lpMatrixColumns;      // setting LPMatrixColumns
    std::int32_t lpNonZeros;           // setting LPNonZeros
    std::int32_t recursedItems;        // setting RecursedItems
    std::int32_t recursedCoefficients; // setting RecursedCoefficients
    std::int32_t periodCount;          // number of periods of the model
    char blankBlock[256];              // 255 blanks and a NUL
    std::int32_t one640;               // 1
    float zero644;                     // 0.0
    float zero648;                     // 0.0
    char unused652[4];
    double commonStartDate;       // setting CommonStartDate (OLE date)
    std::int32_t skedOutputVolOn; // setting SkedOutputVolOn
    char unused668[4];
    double skedConversionFactor;                  // setting SkedConversionFactor
    std::int32_t sectionFlags[kSectionFlagCount]; // QuorSectionFlag
    std::int32_t modelType;                       // QuorModelType, or kEngineModelTypePeriodicScheduling
    std::int32_t useCplex;                        // setting UseCplex
    std::int32_t pguessOptions;                   // setting XDR_PGuessOptions
    std::int32_t two1492;                         // 2
    char decimalSeparator[4];                     // NUL-terminated
    char unused1500[4];
    double zeroTolerance;   // EPSRHS with UseCplex, else ZTOLZE
    std::int32_t caseBound; // setting CaseBound
    char unused1516[4];
    double minBatchThreshold; // setting MinBatchThreshold
    std::int32_t bldSlack;    // setting BLDSLACK
    char unused1532[4];
    double apdr;              // 0: the engine discounts no period (APDR is not used)
    double minTfcBoundUpdate; // setting MinTFCBoundUpdate
    double source;            // setting SOURCE
    double penesc;            // setting PENESC
    double maxesc;            // setting MAXESC
    std::int32_t npenesc;     // setting NPENESC
    char unused1580[4];
    double tankToleranceOn;                  // setting TankToleranceOn
    std::int32_t one1592;                    // 1
    std::int32_t restPeriods;                // setting RestPeriods
    QuorHandle moduleHandle;                 // id of the program module, never a pointer
    std::int32_t one1604;                    // 1
    std::int32_t useExtendedTagsOn;          // setting UseExtendedTagsOn
    std::int32_t useQlavOn;                  // setting UseQlavOn
    std::int32_t outputMpsDatabaseTables;    // setting OutputMpsDatabaseTables
    std::int32_t globalOptimizationBounding; // setting VENK_GO_UseGlobalOptimizationBounding
    std::int32_t microcutExtrapOn;           // setting VENK_MicrocutExtrapOn
    char periodCharacter[4];                 // " " at first, then the case's period character
    std::int32_t maxValidationSummaryLineLength;
    std::int32_t maxValidationTagDisplayWidth;
    std::int32_t maxCuts;        // setting MaxCuts
    std::int32_t useQuorSxDllOn; // setting UseQuorSxDllOn
    std::int32_t solutionId;     // the run's solution id
    std::int32_t solutionTrackingDatabaseTables;
    std::int32_t mipOn;      // 1 when mixed-integer solving is on for the run
    std::int32_t excelLevel; // spreadsheet level
    std::int32_t automateMixedWeightVolOn;
    char unused1668[4];
    std::int32_t convertPropSpecsToIndexOn;
    std::int32_t dataValidationRunning; // 1 during the data validation run
    std::int32_t limitedByMinMax;       // 1 when the case's optimum is held by a MIN or MAX bound (the engine sets it)
    char unused1684[4];
    double lbdPrice; // the optimizer's LBDPRICE setting
};
#pragma pack(pop)

#define QUOR_CHECK_OFFSET(field, offset)                                                                               \
    static_assert(offsetof(QuorEngineParameterBlock, field) == (offset), "parameter block offset of " #field)
QUOR_CHECK_OFFSET(textLinesPerPage, 0);
QUOR_CHECK_OFFSET(quorOption, 4);
QUOR_CHECK_OFFSET(spreadsheetExtension, 8);
QUOR_CHECK_OFFSET(homeDirectory, 13);
QUOR_CHECK_OFFSET(dbfText, 269);
QUOR_CHECK_OFFSET(workbookExtension, 273);
QUOR_CHECK_OFFSET(blankWord, 278);
QUOR_CHECK_OFFSET(blankField, 286);
QUOR_CHECK_OFFSET(programVersion, 326);
QUOR_CHECK_OFFSET(runIdPrefix, 338);
QUOR_CHECK_OFFSET(unused342, 342);
QUOR_CHECK_OFFSET(modelTables, 344);
QUOR_CHECK_OFFSET(tableRows, 348);
QUOR_CHECK_OFFSET(tableColumns, 352);
QUOR_CHECK_OFFSET(tableRowColumns, 356);
QUOR_CHECK_OFFSET(lpMatrixRows, 360);
QUOR_CHECK_OFFSET(lpMatrixColumns, 364);
QUOR_CHECK_OFFSET(lpNonZeros, 368);
QUOR_CHECK_OFFSET(recursedItems, 372);
QUOR_CHECK_OFFSET(recursedCoefficients, 376);
QUOR_CHECK_OFFSET(periodCount, 380);
QUOR_CHECK_OFFSET(blankBlock, 384);
QUOR_CHECK_OFFSET(one640, 640);
QUOR_CHECK_OFFSET(zero644, 644);
QUOR_CHECK_OFFSET(zero648, 648);
QUOR_CHECK_OFFSET(unused652, 652);
QUOR_CHECK_OFFSET(commonStartDate, 656);
QUOR_CHECK_OFFSET(skedOutputVolOn, 664);
QUOR_CHECK_OFFSET(unused668, 668);
QUOR_CHECK_OFFSET(skedConversionFactor, 672);
QUOR_CHECK_OFFSET(sectionFlags, 680);
QUOR_CHECK_OFFSET(sectionFlags[kSectionPenaltySectionOn], 736);
QUOR_CHECK_OFFSET(sectionFlags[kSectionSignReverseSectionOn], 764);
QUOR_CHECK_OFFSET(modelType, 1480);
QUOR_CHECK_OFFSET(useCplex, 1484);
QUOR_CHECK_OFFSET(pguessOptions, 1488);
QUOR_CHECK_OFFSET(two1492, 1492);
QUOR_CHECK_OFFSET(decimalSeparator, 1496);
QUOR_CHECK_OFFSET(unused1500, 1500);
QUOR_CHECK_OFFSET(zeroTolerance, 1504);
QUOR_CHECK_OFFSET(caseBound, 1512);
QUOR_CHECK_OFFSET(unused1516, 1516);
QUOR_CHECK_OFFSET(minBatchThreshold, 1520);
QUOR_CHECK_OFFSET(bldSlack, 1528);
QUOR_CHECK_OFFSET(unused1532, 1532);
QUOR_CHECK_OFFSET(apdr, 1536);
QUOR_CHECK_OFFSET(minTfcBoundUpdate, 1544);
QUOR_CHECK_OFFSET(source, 1552);
QUOR_CHECK_OFFSET(penesc, 1560);
QUOR_CHECK_OFFSET(maxesc, 1568);
QUOR_CHECK_OFFSET(npenesc, 1576);
QUOR_CHECK_OFFSET(unused1580, 1580);
QUOR_CHECK_OFFSET(tankToleranceOn, 1584);
QUOR_CHECK_OFFSET(one1592, 1592);
QUOR_CHECK_OFFSET(restPeriods, 1596);
QUOR_CHECK_OFFSET(moduleHandle, 1600);
QUOR_CHECK_OFFSET(one1604, 1604);
QUOR_CHECK_OFFSET(useExtendedTagsOn, 1608);
QUOR_CHECK_OFFSET(useQlavOn, 1612);
QUOR_CHECK_OFFSET(outputMpsDatabaseTables, 1616);
QUOR_CHECK_OFFSET(globalOptimizationBounding, 1620);
QUOR_CHECK_OFFSET(microcutExtrapOn, 1624);
QUOR_CHECK_OFFSET(periodCharacter, 1628);
QUOR_CHECK_OFFSET(maxValidationSummaryLineLength, 1632);
QUOR_CHECK_OFFSET(maxValidationTagDisplayWidth, 1636);
QUOR_CHECK_OFFSET(maxCuts, 1640);
QUOR_CHECK_OFFSET(useQuorSxDllOn, 1644);
QUOR_CHECK_OFFSET(solutionId, 1648);
QUOR_CHECK_OFFSET(solutionTrackingDatabaseTables, 1652);
QUOR_CHECK_OFFSET(mipOn, 1656);
QUOR_CHECK_OFFSET(excelLevel, 1660);
QUOR_CHECK_OFFSET(automateMixedWeightVolOn, 1664);
QUOR_CHECK_OFFSET(unused1668, 1668);
QUOR_CHECK_OFFSET(convertPropSpecsToIndexOn, 1672);
QUOR_CHECK_OFFSET(dataValidationRunning, 1676);
QUOR_CHECK_OFFSET(limitedByMinMax, 1680);
QUOR_CHECK_OFFSET(unused1684, 1684);
QUOR_CHECK_OFFSET(lbdPrice, 1688);
#undef QUOR_CHECK_OFFSET
static_assert(sizeof(QuorEngineParameterBlock) == 1696, "the block ends with the double at 1688");

// ---------------------------------------------------------------------------
// The host callback table: 100 typed slots, filled once by the host before
// any engine call and only read afterwards. Slots 2 to 14 stay null.
//
// Out-cells are pointers to memory
// the engine owns; a buffer argument comes with its capacity (a width fixed by
// the slot or a length argument), and the host never writes past it.

extern "C"
{
    // 0..1: run output and status
    using QuorWriteRunMessageFn = void (*)(const char* text, int length, int severity);
    using QuorHostShowStatusTextFn = void (*)(const char* text, int length);
    // 15, 50, 86, 89, 98: case walk and current case
    using QuorCaseNumberFn = int (*)();
    // 16..19: external models
    using QuorHostListExternalPlanningNamesFn = void (*)(const char* model256, char* names64, int* capacityInCountOut);
    using QuorHostSetExternalPlanningNameFn = void (*)(const char* model256, const char* variable64,
                                                       const char* planningName64);
    using QuorHostCountExternalControlVariablesFn = void (*)(const char* model256, int* count);
    using QuorHostGetExternalControlVariablesFn = void (*)(const char* model256, char* shortNames64,
                                                           char* planningNames64, int* types, float* minima,
                                                           float* maxima, float* startupTimes, float* startupCosts,
                                                           float* shutdownTimes, float* shutdownCosts);
    // 20..31: files, directories, clock, environment
    using QuorHostGetFileInfoFn = void (*)(const char* name, int width, int ignored, std::uint32_t* size,
                                           std::uint16_t* dosDate, std::uint16_t* dosTime, int* error);
    using QuorHostDirectoryExistsFn = void (*)(const char* name, int width, int ignored, int* result);
    using QuorHostFindFirstFileFn = void (*)(QuorHandle* search, const char* pattern, int width, char* name12,
                                             int* error);
    using QuorHostFindNextFileFn = int (*)(QuorHandle search, char* name12, int* error);
    using QuorHostSetCurrentDirectoryFn = int (*)(const char* path, int* error);
    using QuorHostGetDateFn = int (*)(std::int16_t* year, std::int16_t* month, std::int16_t* day);
    using QuorHostGetTimeFn = int (*)(std::int16_t* hour, std::int16_t* minute, std::int16_t* second);
    using QuorHostGetCurrentDirectoryFn = int (*)(char* buffer260, int* error);
    using QuorHostRenameFileFn = int (*)(const char* oldPath, const char* newPath, int* result);
    using QuorHostFindCloseFn = int (*)(QuorHandle search);
    using QuorHostGetEnvironmentVariableFn = void (*)(const char* name12, char* buffer, int size);
    using QuorHostGetModuleFileNameFn = int (*)(char* buffer, int size);
    // 32..38: dialogue and run control
    using QuorHostBeepFn = void (*)(int flag);
    using QuorHostAskYesNoFn = void (*)(const char* question, int width, char* answer);
    using QuorHostWaitForOkFn = int (*)();
    using QuorHostAbortRunFn = void (*)(int code); // never returns
    using QuorPumpMessagesFn = int (*)();
    using QuorHostCheckNonlinearSolveFn = void (*)(int* status);
    using QuorHostShowMessageFn = void (*)(const char* text, int width);
    // 39: spreadsheet writers
    using QuorHostExcelWriterFn = int (*)(int operation, int writer, const char* fileName, int row, int column,
                                          double value, const char* text);
    // 40..47: file handles
    using QuorHostCreateFileFn = void (*)(int ignored, const char* name260, QuorHandle* handle, int* error);
    using QuorHostOpenFileFn = void (*)(int mode, const char* name260, QuorHandle* handle, int* error);
    using QuorHostCloseFileFn = int (*)(QuorHandle handle, int* error);
    using QuorHostDeleteFileFn = void (*)(const char* path, int* error);
    using QuorHostReadFileFn = void (*)(QuorHandle handle, void* buffer, int count, int* bytesRead, int* error);
    using QuorHostWriteFileFn = void (*)(QuorHandle handle, const void* buffer, int count, int* bytesWritten,
                                         int* error);
    using QuorHostSeekFileFn = int (*)(int origin, QuorHandle handle, int distance, int* newPosition, int* error);
    using QuorHostCharToOemFn = void (*)(char* text, int width);
    // 48: the table request; the answer is a result code of
    // formats/engine/TableRequest.h, with kTableRefusalSaid set when the host
    // has named the refusal itself
    using QuorReadModelTableFn = int (*)(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                                         int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth,
                                         int* rows, int* columns, int* textColumns, char* rowKeys, char* columnKeys,
                                         char* texts, float* values, char* errorKey8, char* errorColumn8,
                                         int inputImage);
    // 49: tables with the columns the engine names
    using QuorHostReadBlendOptimizationTablesFn = int (*)(const char* tableName8, const char* modelName256,
                                                          int numberColumns, int textColumns, int nameWidth,
                                                          int textWidth, int cellCapacity, const char* numberNames,
                                                          const char* textNames, int* rows, char* texts, float* values,
                                                          const int* numberOptional, const int* textOptional);
    // 51, 80, 81: case data
    using QuorHostLookUpCaseFn = int (*)(int caseNumber, char* title, int titleLength, int* lastCase, char* periodCode,
                                         int* baseCase, int* generate, int* expert);
    using QuorHostGetCaseTitleFn = int (*)(int caseNumber, char* title, int titleLength, int* lastCase,
                                           char* periodCode);
    using QuorHostGetCaseTableDataFn = int (*)(int caseNumber, int tableIndex, int maxRows, int maxColumns,
                                               int valueCapacity, int rowKeyWidth, int columnKeyWidth,
                                               int tableNameWidth, int textWidth, int* rows, int* columns,
                                               char* rowKeys, char* columnKeys, char* tableName, float* values,
                                               char* texts);
    // 52..55, 75: servers and shortcut distillation
    using QuorHostRunSpyroExchangeFn = int (*)(int periods, const char* modelName256);
    using QuorHostServerOutputFileFn = int (*)(char* path, const char* modelName256);
    using QuorHostRunShortcutDistillationCalibrationFn = int (*)(const char* modelName256, int firstCount,
                                                                 const char* firstTags8, int secondCount,
                                                                 const char* secondTags8, float* values1,
                                                                 float* values2, float* values3, float* values4);
    using QuorHostRunShortcutDistillationFn = int (*)(const char* modelName256, int inputCount, const char* inputTags8,
                                                      const float* inputValues, int outputCount,
                                                      const char* outputTags8, float* outputValues);
    // 56: date and time text
    using QuorHostGetDateTimeTextFn = void (*)(char* buffer, int width);
    // 57: engine messages
    using QuorAddEngineMessageFn = void (*)(const char* code, const char* message256, int tableLineCount,
                                            const char* tableLines60, const char* row8, const char* column8,
                                            const char* model256, int tagFlag);
    // 58..74: results tables
    // The open mode is 0; *alreadyOpen (when not null) answers 1 for a table open
    // already, 0 for one opened now.
    using QuorDbOpenTableFn = QuorHandle (*)(const char* tableName, int tableNameLength, const char* modelName,
                                             int modelNameLength, int openMode, int* alreadyOpen);
    using QuorDbDefineSizedFieldFn = int (*)(QuorHandle table, const char* field, int fieldLength, int size, int flag);
    using QuorDbDefineFieldFn = int (*)(QuorHandle table, const char* field, int fieldLength, int flag);
    using QuorDbTableFn = int (*)(QuorHandle table);
    using QuorDbEndDefineFieldsFn = int (*)(QuorHandle table, int flag);
    using QuorDbSetTextValueFn = int (*)(QuorHandle table, const char* field, int fieldLength, const char* text,
                                         int textLength);
    using QuorDbSetIntValueFn = int (*)(QuorHandle table, const char* field, int fieldLength, int value);
    using QuorDbSetDoubleValueFn = int (*)(QuorHandle table, const char* field, int fieldLength, double value);
    // 76..79
    using QuorHostSortArrayFn = void (*)(void* items, int count, int itemSize);
    using QuorHostGetLocalModelNameFn = int (*)(const char* code1, char* name256);
    using QuorHostReportRunStatusFn = void (*)(int caseNumber, int passCount, int itemsOutOfTolerance, int counter1,
                                               int counter2, int counter3, int counter4, int ignored, float objective,
                                               const char* statusText, int width);
    using QuorGetModelTableListFn = int (*)(const char* modelName256, char* names8, int capacity);
    // 82..85: property formulas
    using QuorHostGetPropertyFormulaFn = QuorHandle (*)(const char* modelName256, QuorHandle formula, int* usedCount,
                                                        char* codes3, char* description24, double* startValues,
                                                        double* endValues, int* decreasing, int* status);
    using QuorHostEvaluatePropertyFormulaFn = int (*)(QuorHandle formula, const double* inputs, double* result);
    using QuorHostListPropertyFormulasFn = void (*)(const char* modelName256, int unused, int* count, char* codes3,
                                                    QuorHandle* formulas);
    using QuorHostCountPropertyFormulasFn = int (*)(const char* modelName256, int* activeCount, int* usedTotal);
    // 87, 88: results-table handle field
    using QuorHostGetTableHandleFieldFn = int (*)(QuorHandle table);
    using QuorHostSetTableHandleFieldFn = void (*)(QuorHandle table, int value);
    // 90..97
    using QuorHostLoadStringFn = int (*)(int id, char* field, int length);
    using QuorHostFormatEngineMessageFn = int (*)(int number, int context, const char* modelName, char* out257,
                                                  const char* a0, const char* a1, const char* a2, const char* a3,
                                                  const char* a4, const char* a5, const char* a6, const char* a7,
                                                  const char* a8, const char* a9);
    using QuorHostReturnZeroFn = int (*)();
    using QuorHostWriteSettingsToResultsDatabaseFn = int (*)(int modelNumber, double updateTime,
                                                             const char* modelName256);
    using QuorHostGetTagFn = int (*)(char* buffer, int length, const char* tableName, const char* name, int mode);
    // 99
    using QuorHostWriteSiUpdatesFn = int (*)();

} // extern "C"

// Output width of slot 91.
inline constexpr int kFormattedMessageWidth = 257;
// Width of a table line of slot 57.
inline constexpr int kEngineMessageLineWidth = 60;
// Name width of slots 22 and 23.
inline constexpr int kFoundNameWidth = 12;
// Path width of slots 27, 40 and 41.
inline constexpr int kHostPathWidth = 260;

struct QuorHostCallbackTable
{
    QuorWriteRunMessageFn WriteRunMessage;                                               // 0
    QuorHostShowStatusTextFn HostShowStatusText;                                         // 1
    void* reserved2to14[13];                                                             // 2..14, null
    QuorCaseNumberFn HostGetFirstCase;                                                   // 15
    QuorHostListExternalPlanningNamesFn HostListExternalPlanningNames;                   // 16
    QuorHostSetExternalPlanningNameFn HostSetExternalPlanningName;                       // 17
    QuorHostCountExternalControlVariablesFn HostCountExternalControlVariables;           // 18
    QuorHostGetExternalControlVariablesFn HostGetExternalControlVariables;               // 19
    QuorHostGetFileInfoFn HostGetFileInfo;                                               // 20
    QuorHostDirectoryExistsFn HostDirectoryExists;                                       // 21
    QuorHostFindFirstFileFn HostFindFirstFile;                                           // 22
    QuorHostFindNextFileFn HostFindNextFile;                                             // 23
    QuorHostSetCurrentDirectoryFn HostSetCurrentDirectory;                               // 24
    QuorHostGetDateFn HostGetDate;                                                       // 25
    QuorHostGetTimeFn HostGetTime;                                                       // 26
    QuorHostGetCurrentDirectoryFn HostGetCurrentDirectory;                               // 27
    QuorHostRenameFileFn HostRenameFile;                                                 // 28
    QuorHostFindCloseFn HostFindClose;                                                   // 29
    QuorHostGetEnvironmentVariableFn HostGetEnvironmentVariable;                         // 30
    QuorHostGetModuleFileNameFn HostGetModuleFileName;                                   // 31
    QuorHostBeepFn HostBeep;                                                             // 32
    QuorHostAskYesNoFn HostAskYesNo;                                                     // 33
    QuorHostWaitForOkFn HostWaitForOk;                                                   // 34
    QuorHostAbortRunFn HostAbortRun;                                                     // 35
    QuorPumpMessagesFn PumpMessages;                                                     // 36
    QuorHostCheckNonlinearSolveFn HostCheckNonlinearSolve;                               // 37
    QuorHostShowMessageFn HostShowMessage;                                               // 38
    QuorHostExcelWriterFn HostExcelWriter;                                               // 39
    QuorHostCreateFileFn HostCreateFile;                                                 // 40
    QuorHostOpenFileFn HostOpenFile;                                                     // 41
    QuorHostCloseFileFn HostCloseFile;                                                   // 42
    QuorHostDeleteFileFn HostDeleteFile;                                                 // 43
    QuorHostReadFileFn HostReadFile;                                                     // 44
    QuorHostWriteFileFn HostWriteFile;                                                   // 45
    QuorHostSeekFileFn HostSeekFile;                                                     // 46
    QuorHostCharToOemFn HostCharToOem;                                                   // 47
    QuorReadModelTableFn ReadModelTable;                                                 // 48
    QuorHostReadBlendOptimizationTablesFn HostReadBlendOptimizationTables;               // 49
    QuorCaseNumberFn HostGetNextCase;                                                    // 50
    QuorHostLookUpCaseFn HostLookUpCase;                                                 // 51
    QuorHostRunSpyroExchangeFn HostRunSpyroExchange;                                     // 52
    QuorHostServerOutputFileFn HostFillServerOutputFileList;                             // 53
    QuorHostServerOutputFileFn HostNextServerOutputFile;                                 // 54
    QuorHostRunShortcutDistillationCalibrationFn HostRunShortcutDistillationCalibration; // 55
    QuorHostGetDateTimeTextFn HostGetDateTimeText;                                       // 56
    QuorAddEngineMessageFn AddEngineMessage;                                             // 57
    QuorDbOpenTableFn DbOpenTable;                                                       // 58
    QuorDbDefineSizedFieldFn DbDefineTextField;                                          // 59
    QuorDbDefineFieldFn DbDefineDoubleField;                                             // 60
    QuorDbEndDefineFieldsFn DbEndDefineFields;                                           // 61
    QuorDbTableFn DbAddNewRecord;                                                        // 62
    QuorDbSetTextValueFn DbSetTextValue;                                                 // 63
    QuorDbSetDoubleValueFn DbSetDoubleValue;                                             // 64
    QuorDbTableFn DbUpdateRecord;                                                        // 65
    QuorDbDefineFieldFn DbDefineMemoField;                                               // 66
    QuorDbDefineFieldFn DbDefineShortIntegerField;                                       // 67
    QuorDbDefineFieldFn DbDefineLongIntegerField;                                        // 68
    QuorDbDefineFieldFn DbDefineDateField;                                               // 69
    QuorDbDefineFieldFn DbDefineTimeField;                                               // 70
    QuorDbDefineFieldFn DbDefineTimeStampField;                                          // 71
    QuorDbSetIntValueFn DbSetShortIntegerValue;                                          // 72
    QuorDbSetIntValueFn DbSetIntegerValue;                                               // 73
    QuorDbSetDoubleValueFn DbSetDateTimeValue;                                           // 74 (an OLE date)
    QuorHostRunShortcutDistillationFn HostRunShortcutDistillation;                       // 75
    QuorHostSortArrayFn HostSortArray;                                                   // 76
    QuorHostGetLocalModelNameFn HostGetLocalModelName;                                   // 77
    QuorHostReportRunStatusFn HostReportRunStatus;                                       // 78
    QuorGetModelTableListFn GetModelTableList;                                           // 79
    QuorHostGetCaseTitleFn HostGetCaseTitle;                                             // 80
    QuorHostGetCaseTableDataFn HostGetCaseTableData;                                     // 81
    QuorHostGetPropertyFormulaFn HostGetPropertyFormula;                                 // 82
    QuorHostEvaluatePropertyFormulaFn HostEvaluatePropertyFormula;                       // 83
    QuorHostListPropertyFormulasFn HostListPropertyFormulas;                             // 84
    QuorHostCountPropertyFormulasFn HostCountPropertyFormulas;                           // 85
    QuorCaseNumberFn HostGetCurrentCaseNumber;                                           // 86
    QuorHostGetTableHandleFieldFn HostGetTableHandleField;                               // 87
    QuorHostSetTableHandleFieldFn HostSetTableHandleField;                               // 88
    QuorCaseNumberFn HostIsCurrentCaseExpert;                                            // 89
    QuorHostLoadStringFn HostLoadString;                                                 // 90
    QuorHostFormatEngineMessageFn HostFormatEngineMessage;                               // 91
    QuorHostReturnZeroFn HostReturnZero92;                                               // 92
    QuorHostReturnZeroFn HostReturnZero93;                                               // 93
    QuorHostReturnZeroFn HostReturnZero94;                                               // 94
    QuorHostWriteSettingsToResultsDatabaseFn HostWriteSettingsToResultsDatabase;         // 95
    QuorHostGetTagFn HostGetRowTag;                                                      // 96
    QuorHostGetTagFn HostGetColumnTag;                                                   // 97
    QuorCaseNumberFn HostGetCurrentCaseOrNone;                                           // 98
    QuorHostWriteSiUpdatesFn HostWriteSiUpdates;                                         // 99
};

inline constexpr int kHostCallbackSlots = 100;
static_assert(sizeof(QuorHostCallbackTable) == kHostCallbackSlots * sizeof(void*), "one pointer per slot");

#define QUOR_CHECK_SLOT(member, slot)                                                                                  \
    static_assert(offsetof(QuorHostCallbackTable, member) == (slot) * sizeof(void*), "slot of " #member)
QUOR_CHECK_SLOT(WriteRunMessage, 0);
QUOR_CHECK_SLOT(HostShowStatusText, 1);
QUOR_CHECK_SLOT(reserved2to14, 2);
QUOR_CHECK_SLOT(HostGetFirstCase, 15);
QUOR_CHECK_SLOT(HostGetFileInfo, 20);
QUOR_CHECK_SLOT(HostGetModuleFileName, 31);
QUOR_CHECK_SLOT(HostAbortRun, 35);
QUOR_CHECK_SLOT(PumpMessages, 36);
QUOR_CHECK_SLOT(HostCharToOem, 47);
QUOR_CHECK_SLOT(ReadModelTable, 48);
QUOR_CHECK_SLOT(HostGetNextCase, 50);
QUOR_CHECK_SLOT(HostGetDateTimeText, 56);
QUOR_CHECK_SLOT(AddEngineMessage, 57);
QUOR_CHECK_SLOT(DbOpenTable, 58);
QUOR_CHECK_SLOT(DbSetDateTimeValue, 74);
QUOR_CHECK_SLOT(HostRunShortcutDistillation, 75);
QUOR_CHECK_SLOT(GetModelTableList, 79);
QUOR_CHECK_SLOT(HostCountPropertyFormulas, 85);
QUOR_CHECK_SLOT(HostLoadString, 90);
QUOR_CHECK_SLOT(HostFormatEngineMessage, 91);
QUOR_CHECK_SLOT(HostGetCurrentCaseOrNone, 98);
QUOR_CHECK_SLOT(HostWriteSiUpdates, 99);
#undef QUOR_CHECK_SLOT

// The host callback table with the parameter block directly behind slot 99:
// the one area whose two addresses every entry receives.
struct QuorEngineHostArea
{
    QuorHostCallbackTable callbacks;
    QuorEngineParameterBlock parameters;
};
static_assert(offsetof(QuorEngineHostArea, parameters) == sizeof(QuorHostCallbackTable),
              "the parameter block lies directly behind the last slot");

// ---------------------------------------------------------------------------
// Entry points of the engine library, exported with C linkage under these
// undecorated names and resolved at run time.

extern "C"
{
    // QUORMG1: matrix generation. 0 on success; anything else aborts the run.
    using QuorMatrixGenerationEntry = int (*)(const char* problemSize, int problemSizeLength, const char* modelName,
                                              int modelNameLength, QuorHostCallbackTable* callbacks,
                                              QuorEngineParameterBlock* parameters);
    // QUORREC1: a recursion pass. 0 pass done; 1 case ended (with "EXIT": case skipped); other: failure.
    using QuorRecursionEntry = int (*)(const char* problemSize, int problemSizeLength, const char* modelName,
                                       int modelNameLength, const char* listing, int listingLength,
                                       const char* passCode, int passCodeLength, QuorHostCallbackTable* callbacks,
                                       QuorEngineParameterBlock* parameters);
    // QUORCAS1: the next case's modifications. 0 written; 1 skip the case; other: failure.
    // QUORVS1 (validation) takes the same arguments.
    using QuorCaseEntry = int (*)(const char* problemSize, int problemSizeLength, const char* modelName,
                                  int modelNameLength, const char* listing, int listingLength,
                                  QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters);
    // QUORRW1: the report writer. 0 written; 1 the report step reports FALSE; other: the run aborts.
    using QuorReportEntry = int (*)(const char* problemSize, int problemSizeLength, const char* modelName,
                                    int modelNameLength, const char* listing, int listingLength, const char* reportKind,
                                    int reportKindLength, const char* text1, int text1Length, const char* text2,
                                    int text2Length, const char* text3, int text3Length, const char* text4,
                                    int text4Length, QuorHostCallbackTable* callbacks,
                                    QuorEngineParameterBlock* parameters);
    // QUORLS1: the listing of the validation run.
    using QuorListingEntry = int (*)(const char* problemSize, int problemSizeLength, const char* modelName,
                                     int modelNameLength, const char* listing, int listingLength, const char* code4,
                                     int code4Length, const char* text, int textLength,
                                     QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters);
    // QUORSERVERVALUE: a named server value (16 characters) of the standard and global editions.
    using QuorServerValueEntry = int (*)(const char* name, int nameLength, float* value);
    // PQRSSERVERVALUE, XQRSSERVERVALUE: the same per period (from 1).
    using QuorPeriodServerValueEntry = int (*)(const char* name, int nameLength, int period, float* value);
    // QUORDLLVERSION and the editions' version entries.
    using QuorVersionEntry = float (*)();
    // LAPACK: the dense solve A x = b (order n, right-hand sides, A column by
    // column, b, n pivots); 0 solved (b then holds x), other: no solution.
    using QuorDenseSolveEntry = int (*)(int* n, int* nrhs, double* a, double* b, int* pivots);
} // extern "C"

// The undecorated entry names, by edition. The argument lists of
// SKEDBLDMIPORD, SKEDBLDMODIFY, DODBLOCAL and DODBGLOBAL belong to their
// callers.
namespace entrynames
{
inline constexpr const char* kStandard[] = {"QUORDLLVERSION", "QUORVS1",         "QUORMG1", "QUORREC1",  "QUORRW1",
                                            "QUORCAS1",       "QUORSERVERVALUE", "QUORLS1", "DODBLOCAL", "LAPACK"};
inline constexpr const char* kGlobal[] = {"MQRSDLLVERSION", "MQRSVS1",  "MQRSMG1",         "MQRSREC1",
                                          "MQRSRW1",        "MQRSCAS1", "MQRSSERVERVALUE", "DODBGLOBAL"};
inline constexpr const char* kPeriodic[] = {"PQRSSERVERVALUE", "PQRSDLLVERSION", "PQRSVS1", "PQRSMG1", "PQRSREC1",
                                            "SKEDBLDMIPORD",   "SKEDBLDMODIFY",  "PQRSRW1", "PQRSCAS1"};
inline constexpr const char* kGlobalPeriodic[] = {"XQRSDLLVERSION", "XQRSVS1",  "XQRSMG1",         "XQRSREC1",
                                                  "XQRSRW1",        "XQRSCAS1", "XQRSSERVERVALUE", "DODBGLOBAL"};
} // namespace entrynames

// ---------------------------------------------------------------------------
// Fixed-width text helpers for both sides (over formats/FixedFields.h).

namespace engtext
{
// A text handed over as pointer and length: up to the first NUL within the
// length, trailing blanks removed. A null pointer or a length below 1 is empty.
inline CString FromField(const char* field, int length)
{
    if (field == nullptr || length <= 0)
        return CString();
    return formats::FixedFieldText(field, static_cast<std::size_t>(length));
}
// Writes the text blank-padded (or cut) to the field width, no NUL. Nothing
// is written for a null field or a width below 1.
inline void ToField(char* field, int width, std::string_view text)
{
    if (field == nullptr || width <= 0)
        return;
    formats::PutBlankPadded(field, static_cast<std::size_t>(width), text);
}
// Writes the text NUL-terminated into a buffer of `size` bytes, cut to
// size - 1 characters. Returns TRUE when the whole text fitted.
inline bool ToTerminated(char* buffer, int size, std::string_view text)
{
    if (buffer == nullptr || size <= 0)
        return false;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t n = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = '\0';
    return n == text.size();
}
} // namespace engtext
