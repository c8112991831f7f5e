// A small engine for the host-side tests: it exports the entries of the
// engine contract and, asked by the model name, exercises host services
// through the callback table. QUORMG1 answers 0 when every check of the
// chosen exercise held, else the number of the first check that failed.
#include "formats/engine/EngineContract.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef QUOR_TEST_ENGINE_VERSION
#define QUOR_TEST_ENGINE_VERSION 12.0f
#endif

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

int g_liveResources = 0; // resources the engine holds right now

// A resource held the way a real engine holds everything: released by its
// destructor, also when an abort unwinds through the engine.
struct Resource
{
    std::vector<char> memory = std::vector<char>(4096, 'x');
    Resource() { ++g_liveResources; }
    ~Resource() { --g_liveResources; }
};

std::string ModelName(const char* model, int length)
{
    std::string s(model, static_cast<std::size_t>(length));
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

void Field(char* field, int width, const char* text)
{
    std::memset(field, ' ', static_cast<std::size_t>(width));
    std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(width)));
}

// Files: create, write, seek, read back, find, close, delete.
int ExerciseFiles(QuorHostCallbackTable& cb, QuorEngineParameterBlock& pb)
{
    std::string dir(pb.homeDirectory, strnlen(pb.homeDirectory, sizeof(pb.homeDirectory)));
    char name[kHostPathWidth];
    Field(name, kHostPathWidth, (dir + "/ENGINE.TMP").c_str());
    QuorHandle h = -1;
    int error = 1;
    cb.HostCreateFile(0, name, &h, &error);
    if (error != 0 || h == -1)
        return 1;
    const char data[] = "0123456789";
    int written = 0;
    cb.HostWriteFile(h, data, 10, &written, &error);
    if (error != 0 || written != 10)
        return 2;
    int pos = -1;
    cb.HostSeekFile(0, h, 4, &pos, &error);
    if (error != 0 || pos != 4)
        return 3;
    char back[8] = {};
    int read = 0;
    cb.HostReadFile(h, back, 3, &read, &error);
    if (error != 0 || read != 3 || std::memcmp(back, "456", 3) != 0)
        return 4;
    cb.HostCloseFile(h, &error);
    if (error != 0)
        return 5;
    // Opened again under another spelling of its name.
    Field(name, kHostPathWidth, (dir + "/engine.tmp").c_str());
    cb.HostOpenFile(0, name, &h, &error);
    if (error != 0)
        return 6;
    cb.HostCloseFile(h, &error);
    char pattern[64];
    Field(pattern, 64, (dir + "/ENG*.TMP").c_str());
    char found[kFoundNameWidth];
    QuorHandle search = -1;
    cb.HostFindFirstFile(&search, pattern, 64, found, &error);
    if (error != 0 || std::memcmp(found, "ENGINE.TMP\0\0", kFoundNameWidth) != 0)
        return 7;
    if (cb.HostFindNextFile(search, found, &error) == 0 || error != 1)
        return 8;
    cb.HostFindClose(search);
    std::string path = dir + "/ENGINE.TMP";
    cb.HostDeleteFile(path.c_str(), &error);
    if (error != 0)
        return 9;
    int missing = 0;
    cb.HostDirectoryExists(name, kHostPathWidth, 0, &missing);
    if (missing != 1)
        return 10;
    return 0;
}

// Buffers: the host writes nothing past the sizes the engine gives.
int ExerciseCapacities(QuorHostCallbackTable& cb)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    char variable[12];
    Field(variable, 12, "QUORTESTVAR");
    cb.HostGetEnvironmentVariable(variable, buffer, 4); // the value is longer than 3 characters
    if (buffer[0] != '\0' || buffer[4] != '#')
        return 1;
    std::memset(buffer, '#', sizeof(buffer));
    cb.HostGetEnvironmentVariable(variable, buffer, 12);
    if (std::strcmp(buffer, "abcdefghij") != 0 || buffer[12] != '#')
        return 2;
    std::memset(buffer, '#', sizeof(buffer));
    int length = cb.HostLoadString(51, buffer, 5);
    if (length <= 5 || buffer[5] != '#')
        return 3;
    std::memset(buffer, '#', sizeof(buffer));
    cb.HostGetDateTimeText(buffer, 6);
    if (buffer[6] != '#')
        return 4;
    std::memset(buffer, '#', sizeof(buffer));
    if (cb.HostGetModuleFileName(buffer, 3) != 0 || buffer[0] != '\0' || buffer[3] != '#')
        return 5;
    return 0;
}

// Messages: the run log, and structured messages around a pause.
int ExerciseMessages(QuorHostCallbackTable& cb)
{
    cb.WriteRunMessage("engine says hello   ", 20, 0);
    char message[256];
    Field(message, 256, "first");
    char lines[2 * kEngineMessageLineWidth];
    Field(lines, kEngineMessageLineWidth, "RECURSE");
    Field(lines + kEngineMessageLineWidth, kEngineMessageLineWidth, "BLNXXX");
    char row[8], column[8], model[256];
    Field(row, 8, "ABC");
    Field(column, 8, "COL");
    Field(model, 256, "MODEL");
    cb.AddEngineMessage("E001", message, 2, lines, row, column, model, 0);
    cb.AddEngineMessage("PAUSE", message, 0, lines, row, column, model, 0);
    Field(message, 256, "dropped");
    cb.AddEngineMessage("E002", message, 0, lines, row, column, model, 0);
    cb.AddEngineMessage("RESUME", message, 0, lines, row, column, model, 0);
    Field(message, 256, "last");
    cb.AddEngineMessage("W003", message, 0, lines, row, column, model, 0);
    return 0;
}

// Tables: the fixture's BUY table through slot 48 (ANS and NSF with COST,
// MIN and MAX; NSF has no MIN), a request too small for it, a table the model
// does not have and a request with an impossible width. Buffers carry guard
// bytes that the host must never touch.
int ExerciseTables(QuorHostCallbackTable& cb)
{
    if (cb.ReadModelTable == nullptr)
        return 1;
    constexpr int kGuard = 8;
    std::vector<char> rowKeys(10 * 8 + kGuard, '#'), columnKeys(5 * 8 + kGuard, '#'), texts(10 * 24 + kGuard, '#');
    std::vector<float> values(50 + kGuard, -2.0f);
    char error1[8], error2[8];
    char model[kModelNameWidth];
    Field(model, kModelNameWidth, "");
    int rows = -1, columns = -1, textColumns = -1;
    auto guardsIntact = [&](int maxRows, int maxColumns, int capacity)
    {
        for (std::size_t i = static_cast<std::size_t>(maxRows * 8); i < rowKeys.size(); ++i)
            if (rowKeys[i] != '#')
                return false;
        for (std::size_t i = static_cast<std::size_t>(maxColumns * 8); i < columnKeys.size(); ++i)
            if (columnKeys[i] != '#')
                return false;
        for (std::size_t i = static_cast<std::size_t>(maxRows * 24); i < texts.size(); ++i)
            if (texts[i] != '#')
                return false;
        for (std::size_t i = static_cast<std::size_t>(capacity); i < values.size(); ++i)
            if (values[i] != -2.0f)
                return false;
        return true;
    };
    int result = cb.ReadModelTable("BUY     ", model, 10, 5, 50, 8, 8, 24, &rows, &columns, &textColumns,
                                   rowKeys.data(), columnKeys.data(), texts.data(), values.data(), error1, error2, 1);
    if (result != 0)
        return 2;
    if (rows != 2 || columns != 3 || textColumns != 1)
        return 3;
    if (std::memcmp(rowKeys.data(), "ANS     NSF     ", 16) != 0 ||
        std::memcmp(columnKeys.data(), "COST    MIN     MAX     ", 24) != 0)
        return 4;
    if (std::memcmp(texts.data(), "Alaska North Slope      ", 24) != 0)
        return 5;
    // Every cell of the table is set, the empty one missing; past the table
    // (rows x columns) the buffer is left as it came.
    if (values[0] != 20.0f || values[2] != 100.0f || values[3] != 22.5f || values[4] != 1e30f || values[6] != -2.0f ||
        values[49] != -2.0f)
        return 6;
    if (!guardsIntact(10, 5, 50))
        return 7;

    // One row of room: 12, the capacity in the error field, nothing past it.
    std::fill(values.begin(), values.end(), -2.0f);
    for (std::vector<char>* v : {&rowKeys, &columnKeys, &texts})
        std::fill(v->begin(), v->end(), '#');
    result = cb.ReadModelTable("BUY     ", model, 1, 5, 3, 8, 8, 24, &rows, &columns, &textColumns, rowKeys.data(),
                               columnKeys.data(), texts.data(), values.data(), error1, error2, 1);
    if (result != 12 || std::memcmp(error1, "  1     ", 8) != 0 || rows != 1)
        return 8;
    if (!guardsIntact(1, 5, 3))
        return 9;

    if (cb.ReadModelTable("NOSUCH  ", model, 10, 5, 50, 8, 8, 24, &rows, &columns, &textColumns, rowKeys.data(),
                          columnKeys.data(), texts.data(), values.data(), error1, error2, 1) != 10)
        return 10;
    std::fill(values.begin(), values.end(), -2.0f);
    rows = -1;
    if (cb.ReadModelTable("BUY     ", model, 10, 5, 50, 0, 8, 24, &rows, &columns, &textColumns, rowKeys.data(),
                          columnKeys.data(), texts.data(), values.data(), error1, error2, 1) != 9 ||
        rows != -1 || values[0] != -2.0f)
        return 11;
    return 0;
}

// Stop: pump until the host answers stop; answer how many pumps it took.
int ExercisePump(QuorHostCallbackTable& cb)
{
    for (int i = 1; i <= 1000; ++i)
        if (cb.PumpMessages() != 0)
            return i;
    return -1;
}

// Abort: hold memory and a host file, then end the run through slot 35.
int ExerciseAbort(QuorHostCallbackTable& cb, QuorEngineParameterBlock& pb)
{
    auto held = std::make_unique<Resource>();
    Resource onStack;
    std::string dir(pb.homeDirectory, strnlen(pb.homeDirectory, sizeof(pb.homeDirectory)));
    char name[kHostPathWidth];
    Field(name, kHostPathWidth, (dir + "/ABORT.TMP").c_str());
    QuorHandle h = -1;
    int error = 1;
    cb.HostCreateFile(0, name, &h, &error);
    cb.HostAbortRun(77);
    return 99; // never reached
}

} // namespace

ENGINE_EXPORT float QUORDLLVERSION()
{
    return QUOR_TEST_ENGINE_VERSION;
}

ENGINE_EXPORT int QUORMG1(const char*, int, const char* model, int modelLength, QuorHostCallbackTable* cb,
                          QuorEngineParameterBlock* pb)
{
    if (cb == nullptr || pb == nullptr)
        return -2;
    const std::string exercise = ModelName(model, modelLength);
    if (exercise == "FILES")
        return ExerciseFiles(*cb, *pb);
    if (exercise == "CAPACITY")
        return ExerciseCapacities(*cb);
    if (exercise == "MESSAGES")
        return ExerciseMessages(*cb);
    if (exercise == "TABLES")
        return ExerciseTables(*cb);
    if (exercise == "PUMP")
        return ExercisePump(*cb);
    if (exercise == "ABORT")
        return ExerciseAbort(*cb, *pb);
    if (exercise == "THROW")
    {
        Resource held;
        throw std::runtime_error("engine failure");
    }
    return -1;
}

// How many engine resources are held at the moment (0 after every call).
ENGINE_EXPORT int QuorTestEngineLiveResources()
{
    return g_liveResources;
}

ENGINE_EXPORT int QUORREC1(const char*, int, const char*, int, const char*, int, const char*, int,
                           QuorHostCallbackTable*, QuorEngineParameterBlock*)
{
    return 0;
}
ENGINE_EXPORT int QUORCAS1(const char*, int, const char*, int, const char*, int, QuorHostCallbackTable*,
                           QuorEngineParameterBlock*)
{
    return 0;
}
ENGINE_EXPORT int QUORVS1(const char*, int, const char*, int, const char*, int, QuorHostCallbackTable*,
                          QuorEngineParameterBlock*)
{
    return 0;
}
ENGINE_EXPORT int QUORRW1(const char*, int, const char*, int, const char*, int, const char*, int, const char*, int,
                          const char*, int, const char*, int, const char*, int, QuorHostCallbackTable*,
                          QuorEngineParameterBlock*)
{
    return 0;
}
ENGINE_EXPORT int QUORLS1(const char*, int, const char*, int, const char*, int, const char*, int, const char*, int,
                          QuorHostCallbackTable*, QuorEngineParameterBlock*)
{
    return 0;
}
ENGINE_EXPORT int QUORSERVERVALUE(const char*, int, float* value)
{
    if (value != nullptr)
        *value = 0.5f;
    return 0;
}
ENGINE_EXPORT int DODBLOCAL()
{
    return 0;
}
// The dense solve by Gaussian elimination with partial pivoting (the real
// engine calls LAPACK's dgesv).
ENGINE_EXPORT int LAPACK(int* n, int*, double* a, double* b, int*)
{
    const int size = n != nullptr ? *n : 0;
    if (size <= 0 || a == nullptr || b == nullptr)
        return 1;
    auto at = [&](int row, int col) -> double& { return a[static_cast<std::size_t>(size) * col + row]; };
    for (int col = 0; col < size; ++col)
    {
        int pivot = col;
        for (int row = col + 1; row < size; ++row)
            if (std::abs(at(row, col)) > std::abs(at(pivot, col)))
                pivot = row;
        if (at(pivot, col) == 0.0)
            return col + 1;
        for (int k = 0; k < size; ++k)
            std::swap(at(col, k), at(pivot, k));
        std::swap(b[col], b[pivot]);
        for (int row = col + 1; row < size; ++row)
        {
            const double factor = at(row, col) / at(col, col);
            for (int k = col; k < size; ++k)
                at(row, k) -= factor * at(col, k);
            b[row] -= factor * b[col];
        }
    }
    for (int row = size - 1; row >= 0; --row)
    {
        for (int k = row + 1; k < size; ++k)
            b[row] -= at(row, k) * b[k];
        b[row] /= at(row, row);
    }
    return 0;
}
