// The recursion structure of a model as a generated matrix shows it: the
// pools (an RBAL or RVBL row each) with the qualities recursed for them (an R
// row with a same-named error column), checked against the start estimates
// of PGUESS; the pools whose qualities PCALC calculates from another pool;
// and the auxiliary lists the recursion's users consult: the tags of pools
// the last run warned about (W030) and the pool pair tags, the interaction
// pools (INTERACT, PBONUS), the additive pools (ADDITIVE) and the qualities
// blended by weight (WSPECS). Tables come from the engine's table cache.
#pragma once

#include "formats/MpsFile.h"
#include "formats/TableFilTable.h"
#include "platform/afx/String.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQuorModelFile;

struct CPoolQuality
{
    std::string name;
    std::string text; // meaning depends on the list (source pool, row number, ...)
    double value = 0;
    double offset = 0; // of a calculated quality: value = factor x source + offset
};

struct CPool
{
    std::string name;
    std::vector<CPoolQuality> qualities;

    const CPoolQuality* Find(const std::string& quality) const; // by binary search (sorted qualities)
    void SortQualities();
};

class CRecursion
{
public:
    // Reads a table of the cache into `table`; FALSE when it cannot be read
    // (reported when `report` is TRUE).
    using TableReader = std::function<BOOL(const CString& name, CTableFilTable& table, BOOL report)>;
    // The W030 message tags and the pool pair tags of the last run; FALSE
    // when they cannot be read. Without one set, ReadLastRunPoolTags answers.
    using TagSource = std::function<BOOL(std::vector<std::string>& messageTags, std::vector<std::string>& pairTags)>;

    explicit CRecursion(CQuorModelFile* model = nullptr);
    virtual ~CRecursion() = default;

    void SetTableReader(TableReader reader) { m_readTable = std::move(reader); }
    void SetTagSource(TagSource source) { m_tagSource = std::move(source); }
    // The number of periods of the model (0 or 1 for a model without periods).
    int m_periodCount = 0;

    // Pools and qualities from the matrix, checked against PGUESS; the
    // findings go to the log file when its path is not empty. FALSE when
    // PGUESS cannot be read or the matrix has no pool.
    BOOL ValidatePguess(const CMpsFile& matrix, const CString& logPath);
    void LoadPcalcPools();
    // TRUE when the pool carries the quality, directly or through PCALC (the
    // pool then becomes the source pool).
    BOOL FindPoolQuality(std::string& pool, const std::string& quality) const;

    // Auxiliary lists.
    BOOL LoadMessageTags(BOOL showMessages);
    BOOL LoadInteractionPools();
    BOOL LoadAdditivePools();
    int LoadWeightSpecQualities();
    BOOL IsWarnedPool(const std::string& name) const;
    BOOL IsWarnedPoolInPeriod(const std::string& name, const std::string&) const { return IsWarnedPool(name); }
    BOOL HasPoolPairTag(const std::string& pool, const std::string& destination) const;
    BOOL IsInteractionTag(const std::string& text) const;
    BOOL FindInteractionQuality(const std::string& pool, const std::string& quality, std::string& text,
                                float& value) const;
    BOOL FindInteractionEntry(const std::string& pool, const std::string& quality, const std::string& text,
                              float& value) const;
    BOOL GetPoolLastQualityName(const std::string& pool, std::string& quality) const;
    BOOL IsAdditiveQuality(const std::string& pool, const std::string& quality) const;
    BOOL FindWeightSpecQuality(const std::string& quality, std::string& text, double& value) const;

    const std::vector<CPool>& Pools() const { return m_pools; }
    const std::vector<CPool>& PcalcPools() const { return m_pcalcPools; }

    BOOL m_interaction = FALSE;
    BOOL m_additive = FALSE;
    BOOL m_volumeBasis = FALSE;
    CQuorModelFile* m_model = nullptr;

protected:
    BOOL ReadTable(const char* name, CTableFilTable& table, BOOL report) const;
    static const CPool* FindSorted(const std::vector<CPool>& list, const std::string& name);
    static void SortPools(std::vector<CPool>& list);

    BOOL m_pcalcPresent = FALSE;
    std::vector<CPool> m_pools;
    std::vector<CPool> m_pcalcPools;
    std::vector<CPool> m_interactionPools;
    std::vector<CPool> m_additivePools;
    std::vector<CPoolQuality> m_weightSpecQualities;
    std::vector<std::string> m_tags;
    std::vector<std::string> m_poolTags;
    std::vector<std::string> m_emptyAdditivePools;

private:
    TableReader m_readTable;
    TagSource m_tagSource;
};

// The W030 message tags (QRERRMSG rows with MSGID "W030", their MSGTAG) and
// the pool pair tags (QRMULPAT rows with RUNID "*", their TAG) of the current
// model's results database, through the application's results service. No
// service, no database file or no such table answers empty lists; FALSE when
// a table that is there cannot be read.
BOOL ReadLastRunPoolTags(std::vector<std::string>& messageTags, std::vector<std::string>& pairTags);

// Characters `first` (1-based) to `first + count - 1` of a name; shorter or
// empty when the name is shorter.
std::string NamePart(const std::string& name, std::size_t first, std::size_t count);
// A table cell; FALSE when the row, the column or the value is missing.
BOOL TableCell(const CTableFilTable& table, int row, int column, float& value);
