// The data assistants of the "Data &Assistants" menu: per command the
// document and first view, the window titles, the help topic and the kind of
// model it works on, and the rule that enables its command.
#pragma once

#include "formats/ModelType.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "resources/CommandIds.h"

#include <vector>

enum AssistantModelRule
{
    ASSIST_ANY_MODEL,
    ASSIST_NOT_GLOBAL,
    ASSIST_GLOBAL,
    ASSIST_PERIODIC, // periodic or global periodic
};

struct CDataAssistantInfo
{
    UINT nCommand;
    const char* pszDocument;
    const char* pszView;
    UINT nTitleId;
    UINT nReadOnlyTitleId; // 0: the assistant has no read-only title
    const char* pszHelpTopic;
    AssistantModelRule rule;
};

const std::vector<CDataAssistantInfo>& DataAssistants();
// Null for a command that opens no assistant.
const CDataAssistantInfo* FindDataAssistant(UINT nCommand);
BOOL IsAssistantForModelType(const CDataAssistantInfo& info, int nModelType);

// What the application tells about itself when it enables the commands.
struct CDataAssistantState
{
    BOOL bModelOpen = FALSE;
    BOOL bIdle = FALSE;
    BOOL bAssistantOpen = FALSE;
    int nModelType = MODELTYPE_STANDARD;
};

// A model is open, nothing runs, no assistant is open and the model is of
// the assistant's kind. FALSE for a command that is not an assistant's.
BOOL CanOpenDataAssistant(UINT nCommand, const CDataAssistantState& state);

// The model's name in a title: the last part of its folder (a folder
// without a separator is taken whole).
CString AssistantModelName(const CString& strModelDirectory);
// The title of an assistant's window; the read-only one when asked and the
// assistant has one; " - " and the model name when the name is not empty.
CString MakeAssistantTitle(const CDataAssistantInfo& info, BOOL bReadOnly, const CString& strModelName = CString());
