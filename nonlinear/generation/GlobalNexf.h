// The NEXF file of a global model: the global model's own matrix (the rows
// and columns of no local model, with their right-hand sides, ranges, bounds
// and start values), the local models' NEXF files section by section, and
// the quality-transfer rows that tie the plants' pool qualities together.
#pragma once

#include "validation/Recursion.h"
#include "nonlinear/generation/NLPExport.h"
#include "platform/afx/String.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CQuorModelFile;

// A model's tables in the engine's table cache, read as the recursion reads them.
class CTableCacheAccess : public CRecursion
{
public:
    using CRecursion::CRecursion;
    using CRecursion::ReadTable;
};

// TRANS.DAT of the folder into the list by receiving pool and the list by
// row pool. No file: both empty, TRUE. A damaged file: both empty, FALSE with
// the reader's message (file and byte position) in `error`.
BOOL GetTransfers(const CString& folder, CTrxList& byReceivingPool, CTrxList& byRowPool, CString& error);
// The XLINEAR lines of the transfers: per plant e, pool m and quality o
// from pool s of plant p with factor v, and per period text h, the row
// "Q"+o+m+h+e holds its own column at -1 and the column "Q"+o+s+h+p at v.
// A model without periods has one empty period text.
// Rows named in `skippedRows` are left out.
std::string FormatTransferEntries(const CTrxList& byReceivingPool,
                                  const std::vector<std::string>& periodTexts = {std::string()},
                                  const std::unordered_set<std::string>& skippedRows = {});

class CGlobalNexfWriter
{
public:
    explicit CGlobalNexfWriter(CQuorModelFile& model) : m_model(model) {}

    // Replaces the engine's table cache as the source of the ROWS table.
    void SetTableReader(CRecursion::TableReader reader) { m_readTable = std::move(reader); }

    // Writes `nexfPath` (through a temporary file) from the global matrix at
    // `mpsPath`, the local NEXF files (in the local models' order) and the
    // transfers; `firstLocalCode` is the first local model's code. FALSE,
    // with `error`, when a local file or the matrix cannot be read (no file
    // is written then).
    BOOL Write(const CString& mpsPath, const std::vector<CString>& localNexfPaths, const CTrxList& byReceivingPool,
               const CString& nexfPath, const CString& firstLocalCode, bool fastCase, CString& error);

    // The column that ends the global columns: "PURC" + the first local
    // UBAL row's tail (empty when there is none).
    CString m_strPurchaseMarker;
    // The period texts of the run (one empty text without periods).
    std::vector<std::string> m_periodTexts{std::string()};
    // The transfers by the pool of the quality row they enter (TRANS.DAT's
    // list by row pool); none when unset.
    const CTrxList* m_rowPoolTransfers = nullptr;
    // The run solves the model's integer part (PrepareNexfBounds).
    bool m_bDiscrete = false;

private:
    // Write's stages and the state they share.
    struct WriteState;
    void AddRowsTableRows(WriteState& w);
    void AddRowsOfNoLocalModel(WriteState& w);
    static void WriteHead(WriteState& w, const CString& mpsPath);
    void WriteLeadingGlobalColumns(WriteState& w);
    void WriteLaterGlobalColumns(WriteState& w);
    static void WriteGlobalRowsOverPlants(WriteState& w);
    void KeepGlobalRhsAndRanges(WriteState& w, bool fastCase);
    void WriteLinearSections(WriteState& w, const CTrxList& byReceivingPool);
    void WriteStartValues(WriteState& w, const CString& mpsPath, const CString& firstLocalCode);
    void WriteGlobalSolutionStarts(WriteState& w, const CString& mpsPath, const CString& firstLocalCode,
                                   std::unordered_set<std::string>& started,
                                   std::unordered_map<std::string, double>& solved);
    static void WritePlantStarts(WriteState& w, std::unordered_set<std::string>& started,
                                 const std::unordered_map<std::string, double>& solved);
    void WriteClosingSections(WriteState& w);

    // The transfer a quality row "R" + quality + pool + period + plant takes
    // from another plant's pool, or null.
    const CTrxSource* RowPoolTransfer(const std::string& row) const;

    CQuorModelFile& m_model;
    CRecursion::TableReader m_readTable;
};
