// TRANS.DAT: the transfer qualities a solved global model leaves between its
// plants. 32-bit little-endian entry count, then per entry (28 bytes) three
// names of 8 blank-padded characters and the transfer factor, a 32-bit float
// (the engine writes it, the nonlinear generation reads it; the results read
// only the names).
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <string>
#include <vector>

struct TransDatEntry
{
    CString first;          // quality code, letter and tag
    CString second;         // plant code and the second list's pool code
    CString third;          // the first list's pool code
    std::int32_t value = 0; // the factor's bits: TransferFactor, SetTransferFactor
};

float TransferFactor(const TransDatEntry& entry);
void SetTransferFactor(TransDatEntry& entry, float factor);

// The codes one entry carries.
struct TransferCodes
{
    CString plant;   // last character of the second name
    CString pool2;   // characters 5 to 7 of the second name
    CString pool1;   // characters 2 to 4 of a third name starting "B", else 5 to 7
    CString quality; // "SPG" for a second name starting "EWBL", else characters 2 to 4 of the first
    CString letter;  // last character of the first name
    CString tag;     // characters 5 to 7 of the first name
};

TransferCodes DeriveTransferCodes(const TransDatEntry& entry);

// Reads the file's bytes. A negative count, or a count of entries that runs
// past the end of the file, is refused with a message naming the file and the
// byte position; nothing is read then.
bool ParseTransDat(const std::string& bytes, const CString& displayName, std::vector<TransDatEntry>& entries,
                   CString& error);
// The bytes of a file holding the entries (names cut or padded to 8 characters).
std::string BuildTransDat(const std::vector<TransDatEntry>& entries);
