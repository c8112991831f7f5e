#include "appcore/UnhandledExceptionLog.h"

#include "platform/afx/Exception.h"
#include "platform/os/Path.h"

#include <cxxabi.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

namespace
{
constexpr const char kDefaultLogName[] = "QUORUnhandledExcp.log";
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

// The path is kept in a fixed buffer so the handler reads it without
// allocating; a path too long for it falls back to the bare name.
char g_logPath[4096] = {0};
std::atomic<void (*)()> g_saveHook{nullptr};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_handling{false};

// The local time's offset from UTC, taken when the handlers are installed
// (localtime is not safe in a signal handler).
long g_utcOffsetSeconds = 0;

// The lowest address of the installing thread's stack and the size of the
// guard area below it, to tell a stack overflow from another access fault.
std::uintptr_t g_stackLow = 0;
std::uintptr_t g_stackGuard = 0;

void ComputeUtcOffset()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr)
        g_utcOffsetSeconds = local.tm_gmtoff;
}

void RememberStackBounds()
{
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0)
        return;
    void* base = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    if (::pthread_attr_getstack(&attr, &base, &size) == 0)
        g_stackLow = reinterpret_cast<std::uintptr_t>(base);
    ::pthread_attr_getguardsize(&attr, &guard);
    g_stackGuard = guard < 65536 ? 65536 : guard;
    ::pthread_attr_destroy(&attr);
}

bool IsStackOverflowAddress(const void* address)
{
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    return g_stackLow != 0 && a < g_stackLow + 4096 && a + g_stackGuard >= g_stackLow;
}

// Appends text to a fixed buffer; the buffer always stays zero-terminated.
struct LineBuffer
{
    char text[256];
    std::size_t length = 0;
    void Add(const char* s)
    {
        while (*s != '\0' && length + 1 < sizeof text)
            text[length++] = *s++;
        text[length] = '\0';
    }
    void AddNumber(long n, int width)
    {
        char digits[24];
        int count = 0;
        do
        {
            digits[count++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && count < 20);
        while (count < width)
            digits[count++] = '0';
        while (count > 0 && length + 1 < sizeof text)
            text[length++] = digits[--count];
        text[length] = '\0';
    }
};

// "Thursday, December 17, 2026" of the local date, by arithmetic on the
// civil calendar (days since 1970 to year, month and day).
void AddLocalDate(LineBuffer& line)
{
    static const char* const kDays[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const long long seconds = static_cast<long long>(std::time(nullptr)) + g_utcOffsetSeconds;
    long long days = seconds / 86400;
    if (seconds % 86400 < 0)
        --days;
    const int weekday = static_cast<int>(((days % 7) + 7) % 7);
    // Civil-from-days (proleptic Gregorian calendar).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    line.Add(kDays[weekday]);
    line.Add(", ");
    line.Add(kMonths[month - 1]);
    line.Add(" ");
    line.AddNumber(static_cast<long>(day), 2);
    line.Add(", ");
    line.AddNumber(static_cast<long>(year), 4);
}

[[noreturn]] void EndProcess(const char* name)
{
    // A second fault while logging ends the process without another line.
    if (!g_handling.exchange(true))
    {
        AppendUnhandledExceptionLine(name);
        if (void (*hook)() = g_saveHook.load())
            hook();
    }
    ::_exit(255);
}

extern "C" void OnFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    const bool overflow = signalNumber == SIGSEGV && info != nullptr && IsStackOverflowAddress(info->si_addr);
    EndProcess(UnhandledExceptionName(signalNumber, info != nullptr ? info->si_code : 0, overflow));
}

void OnTerminate()
{
    // Outside a signal handler: the exception may be looked at.
    static char name[sizeof(LineBuffer::text) - 40];
    const std::string described = DescribeCurrentException();
    std::snprintf(name, sizeof name, "%s", described.c_str());
    EndProcess(name);
}

std::string Demangled(const char* name)
{
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && plain != nullptr ? plain : name;
    std::free(plain);
    return text;
}

void InstallAlternateStack()
{
    // One alternate stack per thread that installs; it lives for the process.
    // Left as the system gives it (not filled): its pages are touched only by
    // a handler that runs on it.
    static thread_local std::unique_ptr<char[]> stack;
    if (stack)
        return;
    const std::size_t size = SIGSTKSZ > 65536 ? SIGSTKSZ : 65536;
    stack.reset(new char[size]);
    stack_t ss{};
    ss.ss_sp = stack.get();
    ss.ss_size = size;
    ss.ss_flags = 0;
    ::sigaltstack(&ss, nullptr);
}
} // namespace

void InstallUnhandledExceptionHandlers()
{
    InstallAlternateStack();
    if (g_installed.exchange(true))
        return;
    ComputeUtcOffset();
    RememberStackBounds();
    struct sigaction action
    {
    };
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int s : kFatalSignals)
        ::sigaction(s, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void SetUnhandledExceptionLogPath(const CString& path)
{
    // Kept as the file system spells it: the handler opens it as it stands.
    const std::string utf8 = path.IsEmpty() ? std::string() : PathToUtf8(path);
    const char* text = utf8.c_str();
    const std::size_t length = utf8.size();
    if (length >= sizeof g_logPath)
    {
        g_logPath[0] = '\0';
        return;
    }
    std::memcpy(g_logPath, text, length + 1);
}

CString GetUnhandledExceptionLogPath()
{
    return g_logPath[0] != '\0' ? PathFromUtf8(g_logPath) : CString(kDefaultLogName);
}

void SetUnhandledExceptionSaveHook(void (*hook)())
{
    g_saveHook.store(hook);
}

const char* UnhandledExceptionName(int signalNumber, int signalCode, bool stackOverflow)
{
    switch (signalNumber)
    {
    case SIGSEGV: return stackOverflow ? "EXCEPTION_STACK_OVERFLOW" : "EXCEPTION_ACCESS_VIOLATION";
    case SIGBUS: return signalCode == BUS_ADRALN ? "EXCEPTION_DATATYPE_MISALIGNMENT" : "EXCEPTION_IN_PAGE_ERROR";
    case SIGFPE:
        switch (signalCode)
        {
        case FPE_INTDIV: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF: return "EXCEPTION_INT_OVERFLOW";
        case FPE_FLTDIV: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF: return "EXCEPTION_FLT_OVERFLOW";
        case FPE_FLTUND: return "EXCEPTION_FLT_UNDERFLOW";
        case FPE_FLTRES: return "EXCEPTION_FLT_INEXACT_RESULT";
        case FPE_FLTINV: return "EXCEPTION_FLT_INVALID_OPERATION";
        case FPE_FLTSUB: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        default: return "Unknown Error";
        }
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? "EXCEPTION_PRIV_INSTRUCTION"
                                                                    : "EXCEPTION_ILLEGAL_INSTRUCTION";
    case SIGTRAP: return signalCode == TRAP_TRACE ? "EXCEPTION_SINGLE_STEP" : "EXCEPTION_BREAKPOINT";
    default: return "Unknown Error";
    }
}

bool AppendUnhandledExceptionLine(const char* name)
{
    const char* path = g_logPath[0] != '\0' ? g_logPath : kDefaultLogName;
    // Never through a link planted at the log's path.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    LineBuffer line;
    line.Add("\n");
    AddLocalDate(line);
    line.Add(":");
    line.Add(name != nullptr ? name : "Unknown Error");
    std::size_t written = 0;
    bool ok = true;
    while (written < line.length)
    {
        const ssize_t n = ::write(fd, line.text + written, line.length - written);
        if (n <= 0)
        {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

std::string DescribeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "Unknown Error";
    try
    {
        std::rethrow_exception(current);
    }
    catch (const CException* e)
    {
        const CRuntimeClass* type = e != nullptr ? e->GetRuntimeClass() : nullptr;
        std::string text = type != nullptr ? type->m_lpszClassName : "CException";
        const CString message = e != nullptr ? e->GetErrorText() : CString();
        if (!message.IsEmpty())
            text += std::string(": ") + message.GetString();
        return text;
    }
    catch (const std::exception& e)
    {
        return Demangled(typeid(e).name()) + ": " + e.what();
    }
    catch (...)
    {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? "an exception of type " + Demangled(type->name()) : "Unknown Error";
    }
}
