#include "host/EngineMessages.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CErrorMessage, CObject)

namespace
{
bool g_paused = false;

// The stream-or-sales alias of a three-character code.
CString StreamOrSalesAlias(IExtendedTagLookup& tags, const CString& code)
{
    BOOL found = FALSE;
    CString alias = tags.FindExtendedTag(TagKind::Stream, code, found);
    if (!found)
        alias = tags.FindExtendedTag(TagKind::Sales, code, found);
    return alias;
}
} // namespace

CEngineMessageList& GetEngineMessages()
{
    return AppSession().EngineMessages();
}

BOOL CheckPauseResume(CString text)
{
    if (text == "PAUSE")
    {
        g_paused = true;
        return TRUE;
    }
    if (text == "RESUME")
    {
        g_paused = false;
        return TRUE;
    }
    return g_paused ? TRUE : FALSE;
}

extern "C" void AddEngineMessage(const char* code, const char* message256, int tableLineCount, const char* tableLines60,
                                 const char* row8, const char* column8, const char* model256, int)
{
    CString codeText;
    if (code != nullptr)
        codeText = CString(std::string(code, strnlen(code, 256)));
    codeText.TrimRight(' ');
    if (CheckPauseResume(codeText))
        return;

    auto message = std::make_unique<CErrorMessage>();
    message->m_strCode = engtext::FromField(codeText.GetString(), 4);
    message->m_strMessage = engtext::FromField(message256, 256);
    message->m_strModel = engtext::FromField(model256, 256);
    CString row = engtext::FromField(row8, 8);
    CString column = engtext::FromField(column8, 8);
    const int lines = tableLines60 != nullptr && tableLineCount > 0 ? tableLineCount : 0;

    IExtendedTagLookup& tags = Services::Get().tags();
    const bool extended = tags.IsActive() != FALSE;
    if (extended)
    {
        // An expansion is kept only when it recognised the name.
        CString table = lines > 0 ? engtext::FromField(tableLines60, 8) : CString();
        const CQuorModelFile* model = AppSession().Model();
        const int modelType = model ? model->m_settings.m_ModelType.GetValue() : 0;
        BOOL found = FALSE;
        if (!row.IsEmpty())
        {
            const CString expanded = tags.ExpandSubmodelTableEntry(row, table, modelType, found);
            if (found)
                row = expanded;
        }
        if (!column.IsEmpty())
        {
            const CString expanded = tags.ExpandColumnKeyword(column, table, modelType, found);
            if (found)
                column = expanded;
        }
    }
    message->m_strRow = row;
    message->m_strColumn = column;

    for (int i = 0; i < lines; ++i)
    {
        CString name = engtext::FromField(tableLines60 + static_cast<std::size_t>(i) * kEngineMessageLineWidth,
                                          kEngineMessageLineWidth);
        if (extended && name.GetLength() == 4 && name[0] == 'S' && name != "SELL")
            name = "S" + StreamOrSalesAlias(tags, name.Mid(1));
        if (name == "BLNXXX")
            name = "BLNPROP";
        if (name != "RECURSE")
            message->m_aTables.Add(name);
    }
    GetEngineMessages().Add(std::move(message));
}
