#include "host/HostCallbackTable.h"

#include "appcore/AppSession.h"
#include "host/BlendOptimizationTables.h"
#include "host/EngineMessages.h"
#include "host/HostCaseServices.h"
#include "host/HostFileServices.h"
#include "host/HostModelServices.h"
#include "host/HostResultTables.h"
#include "host/HostModelTableList.h"
#include "host/HostPropertyFormulas.h"
#include "host/HostRunControl.h"
#include "host/HostSmallServices.h"
#include "host/HostWorkbookServices.h"
#include "host/ServerPass.h"
#include "host/HostTagServices.h"
#include "host/ModelTableReader.h"

#include <memory>

void FillHostCallbackTable(QuorHostCallbackTable& t)
{
    t = QuorHostCallbackTable{};
    t.WriteRunMessage = &HostWriteRunMessage;
    t.HostShowStatusText = &::HostShowStatusText;
    t.HostGetFileInfo = &::HostGetFileInfo;
    t.HostDirectoryExists = &::HostDirectoryExists;
    t.HostFindFirstFile = &::HostFindFirstFile;
    t.HostFindNextFile = &::HostFindNextFile;
    t.HostSetCurrentDirectory = &::HostSetCurrentDirectory;
    t.HostGetDate = &::HostGetDate;
    t.HostGetTime = &::HostGetTime;
    t.HostGetCurrentDirectory = &::HostGetCurrentDirectory;
    t.HostRenameFile = &::HostRenameFile;
    t.HostFindClose = &::HostFindClose;
    t.HostGetEnvironmentVariable = &::HostGetEnvironmentVariable;
    t.HostGetModuleFileName = &::HostGetModuleFileName;
    t.HostBeep = &::HostBeep;
    t.HostAskYesNo = &::HostAskYesNo;
    t.HostWaitForOk = &::HostWaitForOk;
    t.HostAbortRun = &::HostAbortRun;
    t.PumpMessages = &::HostPumpMessages;
    t.HostCheckNonlinearSolve = &::HostCheckNonlinearSolve;
    t.HostShowMessage = &::HostShowMessage;
    t.HostCreateFile = &::HostCreateFile;
    t.HostOpenFile = &::HostOpenFile;
    t.HostCloseFile = &::HostCloseFile;
    t.HostDeleteFile = &::HostDeleteFile;
    t.HostReadFile = &::HostReadFile;
    t.HostWriteFile = &::HostWriteFile;
    t.HostSeekFile = &::HostSeekFile;
    t.HostCharToOem = &::HostCharToOem;
    t.HostGetDateTimeText = &::HostGetDateTimeText;
    t.HostFillServerOutputFileList = &::HostFillServerOutputFileList;
    t.HostNextServerOutputFile = &::HostNextServerOutputFile;
    t.HostRunShortcutDistillation = &::HostRunShortcutDistillation;
    t.HostRunSpyroExchange = &::HostRunSpyroExchange;
    t.HostRunShortcutDistillationCalibration = &::HostRunShortcutDistillationCalibration;
    t.HostWriteSiUpdates = &::HostWriteSiUpdates;
    t.ReadModelTable = &ReadModelTableForEngine;
    t.HostGetLocalModelName = &::HostGetLocalModelName;
    t.AddEngineMessage = &::AddEngineMessage;
    t.HostSortArray = &::HostSortArray;
    t.HostReportRunStatus = &::HostReportRunStatus;
    t.HostLoadString = &::HostLoadString;
    t.HostFormatEngineMessage = &::HostFormatEngineMessage;
    t.HostReturnZero92 = &::HostReturnZero;
    t.HostReturnZero93 = &::HostReturnZero;
    t.HostReturnZero94 = &::HostReturnZero;
    t.HostReadBlendOptimizationTables = &::HostReadBlendOptimizationTables;
    t.HostExcelWriter = &::HostExcelWriter;
    t.HostListExternalPlanningNames = &::HostListExternalPlanningNames;
    t.HostSetExternalPlanningName = &::HostSetExternalPlanningName;
    t.HostCountExternalControlVariables = &::HostCountExternalControlVariables;
    t.HostGetExternalControlVariables = &::HostGetExternalControlVariables;
    t.HostGetFirstCase = &::HostGetFirstCase;
    t.HostGetNextCase = &::HostGetNextCase;
    t.HostLookUpCase = &::HostLookUpCase;
    t.HostGetCaseTitle = &::HostGetCaseTitle;
    t.HostGetCaseTableData = &::HostGetCaseTableData;
    t.HostGetCurrentCaseNumber = &::HostGetCurrentCaseNumber;
    t.HostIsCurrentCaseExpert = &::HostIsCurrentCaseExpert;
    t.HostGetCurrentCaseOrNone = &::HostGetCurrentCaseOrNone;
    t.GetModelTableList = &::GetModelTableList;
    t.HostGetRowTag = &::HostGetRowTag;
    t.HostGetColumnTag = &::HostGetColumnTag;
    t.HostGetPropertyFormula = &::HostGetPropertyFormula;
    t.HostEvaluatePropertyFormula = &::HostEvaluatePropertyFormula;
    t.HostListPropertyFormulas = &::HostListPropertyFormulas;
    t.HostCountPropertyFormulas = &::HostCountPropertyFormulas;
    t.DbOpenTable = &::DbOpenTable;
    t.DbDefineTextField = &::DbDefineTextField;
    t.DbDefineDoubleField = &::DbDefineDoubleField;
    t.DbEndDefineFields = &::DbEndDefineFields;
    t.DbAddNewRecord = &::DbAddNewRecord;
    t.DbSetTextValue = &::DbSetTextValue;
    t.DbSetDoubleValue = &::DbSetDoubleValue;
    t.DbUpdateRecord = &::DbUpdateRecord;
    t.DbDefineMemoField = &::DbDefineMemoField;
    t.DbDefineShortIntegerField = &::DbDefineShortIntegerField;
    t.DbDefineLongIntegerField = &::DbDefineLongIntegerField;
    t.DbDefineDateField = &::DbDefineDateField;
    t.DbDefineTimeField = &::DbDefineTimeField;
    t.DbDefineTimeStampField = &::DbDefineTimeStampField;
    t.DbSetShortIntegerValue = &::DbSetShortIntegerValue;
    t.DbSetIntegerValue = &::DbSetIntegerValue;
    t.DbSetDateTimeValue = &::DbSetDateTimeValue;
    t.HostGetTableHandleField = &::HostGetTableHandleField;
    t.HostSetTableHandleField = &::HostSetTableHandleField;
    t.HostWriteSettingsToResultsDatabase = &::HostWriteSettingsToResultsDatabase;
}

QuorEngineHostArea& GetHostArea()
{
    return AppSession().HostCallbacks();
}
