// Host callback services for the engine's files, directories, clock and
// environment (slots 20-31, 40-47 and 56 of the host callback table).
//
// The engine never touches the operating system itself. Files and searches it
// opens are kept in handle tables here and handed to it as 32-bit ids; names
// in a folder are looked up without regard to case, so a model made on
// another system (holding "mpsprob.mps" or "Solution.Fil") works as it is.
// Every service reports only through its out-cells; none shows a box or
// throws, and none writes past the buffer the engine passes.
#pragma once

#include "formats/engine/EngineContract.h"

extern "C"
{
    void HostGetFileInfo(const char* name, int width, int ignored, std::uint32_t* size, std::uint16_t* dosDate,
                         std::uint16_t* dosTime, int* error);
    void HostDirectoryExists(const char* name, int width, int ignored, int* result);
    void HostFindFirstFile(QuorHandle* search, const char* pattern, int width, char* name12, int* error);
    int HostFindNextFile(QuorHandle search, char* name12, int* error);
    int HostFindClose(QuorHandle search);
    int HostSetCurrentDirectory(const char* path, int* error);
    int HostGetCurrentDirectory(char* buffer260, int* error);
    int HostGetDate(std::int16_t* year, std::int16_t* month, std::int16_t* day);
    int HostGetTime(std::int16_t* hour, std::int16_t* minute, std::int16_t* second);
    int HostRenameFile(const char* oldPath, const char* newPath, int* result);
    void HostGetEnvironmentVariable(const char* name12, char* buffer, int size);
    int HostGetModuleFileName(char* buffer, int size);
    void HostCreateFile(int ignored, const char* name260, QuorHandle* handle, int* error);
    void HostOpenFile(int mode, const char* name260, QuorHandle* handle, int* error);
    int HostCloseFile(QuorHandle handle, int* error);
    void HostDeleteFile(const char* path, int* error);
    void HostReadFile(QuorHandle handle, void* buffer, int count, int* bytesRead, int* error);
    void HostWriteFile(QuorHandle handle, const void* buffer, int count, int* bytesWritten, int* error);
    int HostSeekFile(int origin, QuorHandle handle, int distance, int* newPosition, int* error);
    void HostCharToOem(char* text, int width);
    void HostGetDateTimeText(char* buffer, int width);
}

// The handle the file and search services give for "no handle".
inline constexpr QuorHandle kInvalidHostHandle = -1;

// The MS-DOS packed date and time of a local calendar time.
std::uint16_t PackDosDate(int year, int month, int day);
std::uint16_t PackDosTime(int hour, int minute, int second);

// Closes every file and search the engine left open (after an aborted engine
// call, and at the end of a run). Returns how many were closed.
int CloseAllHostFileHandles();
// How many files and searches are open (for checks after a run).
int CountOpenHostFileHandles();
