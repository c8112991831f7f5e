// The automation dispatch of the main document: one table of its 175 members
// in their order (the dispatch identifier is the position plus one), binding
// by name without regard to case, and Invoke by identifier with the
// framework's coercions of the arguments. Qt-free: the bus transport and the
// tests call the same table.
#pragma once

#include "platform/afx/OleVariant.h"

#include <functional>
#include <vector>

class CDocumentAutomation;

// The kind of an argument or result as the member declares it.
enum class AutomationKind : char
{
    None = '-',    // no result
    Text = 's',    // an ANSI text of the program's code page
    Short = 'n',   // 16-bit integer
    Long = 'i',    // 32-bit integer
    Double = 'd',  // double
    Bool = 'b',    // BOOL
    Date = 't',    // DATE, days since 30 December 1899
    Variant = 'v', // VARIANT*: read and written by the member
    TextOut = 'o', // BSTR*: written by the member
};

// Dispatch status codes beside those of platform/afx/Variant.h.
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003u))
#define DISP_E_UNKNOWNNAME (static_cast<HRESULT>(0x80020006u))
#define DISP_E_EXCEPTION (static_cast<HRESULT>(0x80020009u))
#define DISP_E_BADPARAMCOUNT (static_cast<HRESULT>(0x8002000Eu))
#define DISPID_UNKNOWN (-1)

// How a member is invoked.
enum AutomationInvokeFlags : unsigned
{
    AUTOMATION_METHOD = 1,
    AUTOMATION_PROPERTYGET = 2,
    AUTOMATION_PROPERTYPUT = 4,
};

// The user exception of a member (a typed getter of an unknown setting): the
// call fails with DISP_E_EXCEPTION and this text.
class CAutomationUserException
{
public:
    explicit CAutomationUserException(const CString& text) : m_strText(text) {}
    CString m_strText;
};

// Why a call failed: the status, a text naming the member and the argument,
// and the argument's position from 0 (-1 when no argument is at fault).
// `refusal` is set when the call itself succeeded but the member answered
// its failure value (FALSE, -1, 0, an empty text): the reason, naming the
// member.
struct AutomationFailure
{
    HRESULT code = S_OK;
    CString text;
    int argument = -1;
    CString refusal;
};

// What a member needs before it runs, checked by InvokeAutomationMember: a
// member that needs an open model answers its failure value with "no model
// is open" without one; a member that changes the open model, opens another
// or closes it answers its failure value with "a run is going" while a run
// is going.
enum AutomationNeeds : unsigned
{
    AUTOMATION_NEEDS_NOTHING = 0,
    AUTOMATION_NEEDS_MODEL = 1,
    AUTOMATION_NOT_DURING_RUN = 2,
};

// The member's body: the arguments already coerced to their kinds (a Text
// argument is VT_BSTR, a Long VT_I4, and so on; Variant and TextOut point at
// the caller's variant); the result goes into `result`.
using AutomationHandler =
    std::function<void(CDocumentAutomation& doc, std::vector<VARIANT*>& args, COleVariant& result)>;

struct AutomationMember
{
    CString name;
    std::vector<AutomationKind> args;
    AutomationKind result = AutomationKind::None;
    AutomationHandler handler;
    // A property: `handler` reads it, `setter` (absent for a read-only one)
    // takes its one argument.
    bool property = false;
    AutomationHandler setter;
    // The arguments' names, one for each of `args`, as the interface
    // description gives them to clients.
    std::vector<CString> argNames;
    // The member reads only the run's status values (or constants): it
    // touches no window, no Qt object and no model, and pumps no events.
    bool readsRunStatusOnly = false;
    // AutomationNeeds flags.
    unsigned needs = AUTOMATION_NEEDS_NOTHING;
    // The member's failure value where it is not FALSE, 0 or an empty text.
    long failureLong = 0;
    const char* failureText = "";
};

// The 175 members in dispatch order.
const std::vector<AutomationMember>& AutomationMembers();
// The member of a dispatch identifier (1 to 175), else null.
const AutomationMember* FindAutomationMember(LONG dispid);
// The dispatch identifier of a name, ignoring case; DISPID_UNKNOWN when none.
LONG GetAutomationIDOfName(const CString& name);

// Calls the member. `args` are in declaration order; Variant and TextOut
// arguments are written back into them. The result is VT_EMPTY for a member
// without one. S_OK, or the failure with its text: DISP_E_MEMBERNOTFOUND
// (unknown identifier, or a property set that the member refuses),
// DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH (an argument that cannot take
// the member's kind, a text with no form in the program's code page),
// DISP_E_EXCEPTION (the member's user exception).
HRESULT InvokeAutomationMember(CDocumentAutomation& doc, LONG dispid, unsigned flags, std::vector<COleVariant>& args,
                               COleVariant& result, AutomationFailure& failure);

// Records why the member in hand answers its failure value: the text
// "member: reason" goes to the run log and to the refusal of the call
// (AutomationFailure::refusal). Returns FALSE, for members that answer it.
BOOL RefuseAutomationCall(const char* member, const CString& reason);
// The same for a reason already in the run log: the call's refusal only.
void NoteAutomationRefusal(const CString& text);

// The text of a kind ("text", "long", ...), for messages and listings.
const char* AutomationKindName(AutomationKind kind);
