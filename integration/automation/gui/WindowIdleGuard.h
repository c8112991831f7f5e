// Lets another thread act for the window thread while, and only while, the
// window thread waits in its event loop's poll: there it touches no state of
// the program, and it takes the guard back before it goes on. A caller that
// holds the guard sees everything the window thread did before it waited,
// and the window thread sees everything the caller did before it let go.
//
// The wait is found by wrapping the poll function of the window thread's
// GLib main context (Qt's event dispatcher on Linux). Where Qt runs another
// dispatcher, or before the window thread has waited once, TryEnter always
// fails and callers take the ordinary road to the window thread.
#pragma once

namespace windowidle
{
// Wraps the poll of the calling thread (the window thread) once; later
// calls do nothing. FALSE when the GLib main context cannot be reached.
bool Install();

// From any thread but the window thread: TRUE, holding the guard, when the
// window thread is waiting in its poll; never waits for it.
bool TryEnter();
void Leave();

// A holder of the guard for a scope; `held` says whether it was had.
class Scope
{
public:
    Scope() : held(TryEnter()) {}
    ~Scope()
    {
        if (held)
            Leave();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    const bool held;
};
} // namespace windowidle
