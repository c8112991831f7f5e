// Opening a file by its type (from the command line, a recent-file entry,
// the Open dialog or a dropped file), switching to another model folder, the
// recent-list commands, and the folder copy helpers of the model commands.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// The document windows a file opens in; the desktop program installs them.
// Without them (the console program) nothing is shown and the run log says
// which file was not opened.
class IFileOpeningWindows
{
public:
    virtual ~IFileOpeningWindows() = default;
    virtual BOOL OpenTextDocument(const CString& path) = 0;       // .lst, .txt, .log
    virtual BOOL OpenReportDocument(const CString& path) = 0;     // .htm, .html, .xml
    virtual BOOL OpenFlowsheets(const CString& path) = 0;         // .flo, or a flowsheet request
    virtual BOOL OpenScheduleDocument(const CString& path) = 0;   // .shd
    virtual BOOL OpenSubmodelCalculator(const CString& path) = 0; // .smc
    virtual BOOL OpenWithAssociatedProgram(const CString& path) = 0;
};
// Not owned; null: headless.
void SetFileOpeningWindows(IFileOpeningWindows* windows);

enum class FileOpenKind
{
    Text,
    Report,
    Flowsheet,
    FlowsheetRequest, // "flo " after the first character: a flowsheet named in the text
    Archive,          // .zip: a model archive to restore
    Schedule,
    Model, // .qorx, .qor: the model in the file's folder
    SubmodelCalculator,
    Matrix, // .mps: the matrix analysis program
    Other   // the file's associated program
};
// The kind by extension, compared without regard to case.
FileOpenKind ClassifyFileToOpen(const CString& path);

// The restore of a model archive (a ".zip" opened by its type), installed by
// model management; without it the archive is not restored and the run log
// says so.
void SetArchiveRestoreHandler(BOOL (*restore)(const CString& zipFile));

// Opens the file as its kind asks; every kind but the flowsheets is added
// to the recent-file list. FALSE when nothing was opened.
BOOL OpenFileByType(const CString& path);

// Opens a report the run produced in its window (listings and text reports
// as text documents, HTML reports in the report explorer), as the file
// system spells its name. Nothing happens without the window (the console
// program); FALSE when nothing was opened.
BOOL OpenProducedReport(const CString& path);
// Shows a schedule the run left (a .shd) in its window; nothing happens
// without the window or when the file is missing. FALSE when nothing was
// opened.
BOOL OpenProducedSchedule(const CString& path);

// Switches to the model in the folder: saves the settings, checks the home
// directory and the folder (notices 723, 724), opens the model, puts it at
// the top of the recent-model list and makes its folder current. FALSE when
// the folder is not a model or the model could not be opened.
BOOL OpenRecentModel(const CString& modelFolder);
// Model > Open: opens the folder in m_strModelToOpen (the desktop program
// asks for it first; without one there is nothing to open). A missing folder
// gives warning 2673 (silent under automation); a failed load empties
// m_strModelToOpen. The outgoing model's settings are saved first; the new
// model goes to the top of the recent-model list and its folder becomes
// current. FALSE when no model was opened.
BOOL OpenModelCommand();
// Model > Close: saves the settings (the model files while model-file saving
// is on), forgets the model and makes the home directory current. Safe
// without a model.
void CloseModelCommand();
// File > Save Model File: the main and every local model file, only while
// m_bSaveModelFileOn. FALSE when a file was not saved, with the reason in
// `reason` when given: no model is open, saving model files is off, or the
// reason the model file's save gave (the first file that refused).
BOOL SaveModelFileCommand(CString* reason = nullptr);
// After a save of the model files failed (IAppSession::SaveAllModelFiles):
// the reason the first file that refused gave.
CString ModelFilesSaveRefusal();
// Update rules of the three commands.
BOOL CanOpenModel();
BOOL CanCloseModel();
BOOL CanSaveModelFile();

// The recent-list commands: the entry with the index (from 0); FALSE for an
// index outside the list.
BOOL OpenRecentFileEntry(int index);
BOOL OpenRecentModelEntry(int index);
// Adds the path, made absolute, to the recent-file or the recent-model list.
void AddToRecentFiles(const CString& path);
void AddToRecentModelList(const CString& path);

// Copies every file of the source folder into the destination folder
// (not the subfolders); notice 882 "Unable to copy files to model %1" and
// FALSE when a file cannot be copied.
BOOL CopyFolderContents(const CString& destination, const CString& sourceFolder);
// Copies the file, or the files a "*"/"?" pattern in the last part names,
// into the destination folder; notice 882 and FALSE on failure.
BOOL CopyFilesQuietly(const CString& destination, const CString& source);
