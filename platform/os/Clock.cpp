/*
 * Both tick counts come from std::chrono::steady_clock, so setting the system time moves neither
 * of them.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

ULONGLONG GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits: 4294967301 ms becomes 5.
    return static_cast<DWORD>(GetTickCount64());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
