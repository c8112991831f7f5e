// The interface through which the message helpers reach the user.
//
// The GUI installs a presenter that shows real boxes; without one, the
// headless presenter (HeadlessMessagePresenter.h) answers as an unattended
// run would and records what it was asked to show.
#pragma once

#include "platform/afx/String.h"

#include <map>

// Message box styles: one button set combined with one icon.
#ifndef MB_OK
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONEXCLAMATION MB_ICONWARNING
#define MB_ICONINFORMATION 0x00000040u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#endif

// Message box results.
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7
#endif

// The window a box is made modal to.
enum class MessageOwner
{
    None,         // no owner window
    ActiveWindow, // the calling thread's active window
    MainWindow,   // the application's main window
};

struct MessageBoxRequest
{
    CString text;
    CString caption;
    UINT style = MB_OK;
    MessageOwner owner = MessageOwner::None;
};

// A question with three buttons whose texts the caller chooses.
struct ThreeButtonRequest
{
    CString text;
    CString caption;
    CString yesText;
    CString noText;
    CString cancelText;
    int unattendedResult = IDCANCEL; // the answer when nobody can be asked
};

class IMessagePresenter
{
public:
    virtual ~IMessagePresenter() = default;

    // Shows a modal message box; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;

    // Asks a three-button question; returns IDYES, IDNO or IDCANCEL.
    virtual int AskThreeButtons(const ThreeButtonRequest& request) = 0;

    // Runs the dialog with the given id over named values, which it may
    // change; returns the dialog's result code. defaultResult is the answer
    // of the dialog's default or cancel button, used when nobody can answer.
    virtual int ShowCustomDialog(UINT nDialogId, std::map<CString, CString>& values, int defaultResult) = 0;

    // Whether the calling thread has an active window, and whether the
    // application has a main window (the owner rules of the message helpers).
    virtual BOOL HasActiveWindow() const = 0;
    virtual BOOL HasMainWindow() const = 0;

    // Sounds the system beep of the given box style.
    virtual void Beep(UINT nType) = 0;
};

// Installs the presenter the message helpers use (not owned; it must outlive
// its use). Null restores the built-in headless presenter. Returns the
// presenter that was installed before (null when it was the built-in one).
IMessagePresenter* SetMessagePresenter(IMessagePresenter* pPresenter);

// The presenter in use: the installed one, else the built-in headless one.
IMessagePresenter& GetMessagePresenter();
