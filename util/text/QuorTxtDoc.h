// The program's own text documents: the run log and listing document, which
// a run keeps open while it writes, and the global data-validation listing,
// read in sections when the current model is a global model.
#pragma once

#include "util/text/ShortTagPairs.h"
#include "util/text/TxtDoc.h"

#include <functional>
#include <vector>

class CQuorTxtDoc : public CTxtDoc
{
public:
    // The tag dictionaries behind "ShortTag to ExtendedTag" (the first ten
    // alias dictionaries of the tag processor), supplied by the layer that
    // owns them; none while no provider is set.
    using TagDictionaryProvider = std::function<std::vector<std::vector<TagPair>>()>;
    static void SetTagDictionaryProvider(TagDictionaryProvider provider);
    // At least one dictionary holds an entry: the command is enabled exactly then.
    static BOOL HasTagAliases();
    static std::vector<std::vector<TagPair>> GetTagDictionaries();

    // While a run writes into the log it cannot close: a beep, and the window stays.
    BOOL CanCloseFrame(IView* pClosingView) override;

    int m_nLogKind = 0;      // 1, 2 or 3: given by the run that opens the log
    BOOL m_bCanClose = TRUE; // cleared while a run writes into the document
};

class CQuorGDataValidationTxtDoc : public CTxtDoc
{
public:
    // Whether the current model is a global model, supplied by the model layer.
    static void SetGlobalModelTest(std::function<bool()> isGlobal);

protected:
    BOOL LoadBytes(std::string bytes) override;
    CString NulReplacedMessage() const override;
};
