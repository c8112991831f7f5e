// The row names and texts of a table that opening a model reads from its
// workbooks (the submodel list), kept by the host beside the tables the
// engine asks for: a model whose workbooks are unchanged since then opens,
// and generates, without opening a workbook. The host installs the keeper;
// without one every open reads the workbooks.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "tables/worksheet/WksFileStamp.h"

#include <cstdint>
#include <vector>

class CQuorModelFile;

struct KeptRowText
{
    CString name, text;
};

class IKeptModelTables
{
public:
    virtual ~IKeptModelTables() = default;
    // The sources' stamps as they are now (unset for a source that cannot
    // be stamped), taken before a read.
    virtual std::vector<WksFileStamp> Stamp(const CStringArray& paths) = 0;
    // TRUE with `rows` when the table of these sources is kept and every
    // source still has the stamp (and content) it was read with.
    virtual bool Find(const CQuorModelFile& model, const CString& table, const CStringArray& paths,
                      const CStringArray& sheets, const std::vector<WksFileStamp>& stamps,
                      std::vector<KeptRowText>& rows) = 0;
    // Keeps the rows just read from the sources, stamped `stamps` at
    // `startedNs` before the read.
    virtual void Keep(const CQuorModelFile& model, const CString& table, const CStringArray& paths,
                      const CStringArray& sheets, const std::vector<WksFileStamp>& stamps, std::int64_t startedNs,
                      const std::vector<KeptRowText>& rows) = 0;
};

// The keeper in use; null when none is installed.
IKeptModelTables* GetKeptModelTables();
void SetKeptModelTables(IKeptModelTables* keeper);
