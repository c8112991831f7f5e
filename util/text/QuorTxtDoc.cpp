/*
 * Connects the text documents to higher layers through two callbacks shared by the whole process.
 * The tag functions ask one for dictionaries, and the data-validation document asks the other how
 * to load its bytes. Neither answer is cached, so each call sees the current state.
 */
#include "util/text/QuorTxtDoc.h"

#include "util/MessagePresenter.h"

#include <algorithm>

namespace
{
CQuorTxtDoc::TagDictionaryProvider& TagProvider()
{
    // Built on the first call, so a provider can be set even during static initialization.
    static CQuorTxtDoc::TagDictionaryProvider provider;
    return provider;
}

std::function<bool()>& GlobalModelTest()
{
    static std::function<bool()> test;
    return test;
}

bool IsGlobalModel()
{
    // With no test set, the model counts as not global.
    return GlobalModelTest() && GlobalModelTest()();
}
} // namespace

void CQuorTxtDoc::SetTagDictionaryProvider(TagDictionaryProvider provider)
{
    TagProvider() = std::move(provider);
}

std::vector<std::vector<TagPair>> CQuorTxtDoc::GetTagDictionaries()
{
    return TagProvider() ? TagProvider()() : std::vector<std::vector<TagPair>>();
}

BOOL CQuorTxtDoc::HasTagAliases()
{
    const auto dictionaries = GetTagDictionaries();
    return std::any_of(dictionaries.begin(), dictionaries.end(), [](const auto& d) { return !d.empty(); });
}

BOOL CQuorTxtDoc::CanCloseFrame(IView* pClosingView)
{
    if (!m_bCanClose)
    {
        GetMessagePresenter().Beep(MB_OK);
        return FALSE;
    }
    return CTxtDoc::CanCloseFrame(pClosingView);
}

void CQuorGDataValidationTxtDoc::SetGlobalModelTest(std::function<bool()> isGlobal)
{
    GlobalModelTest() = std::move(isGlobal);
}

BOOL CQuorGDataValidationTxtDoc::LoadBytes(std::string bytes)
{
    // The result tells whether NUL bytes were replaced, not whether loading succeeded; CTxtDoc
    // then shows NulReplacedMessage.
    return IsGlobalModel() ? LoadSectionedText(std::move(bytes)) : LoadText(std::move(bytes));
}

CString CQuorGDataValidationTxtDoc::NulReplacedMessage() const
{
    return IsGlobalModel() ? CString("This file contains invalid characters that will be converted to '.'s.")
                           : CTxtDoc::NulReplacedMessage();
}
