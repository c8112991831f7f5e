// The pool-temperature matrix the engine leaves in the model folder
// (NEXF_Convert_POOLTEMP.DAT): for each pool, the rows its column enters with
// their coefficients. The external-model step spreads a quality range it opens
// on one pool downstream to the quality variables of the pools these rows name.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CNLPExport;
class CNLPFile;

class CPoolTempMatrix
{
public:
    // Reads the file of that name from the folder (the name found ignoring
    // case). FALSE, with nothing kept, when it is absent or short, a count is
    // 0, or a value names a row or column outside the names read.
    BOOL ReadFile(const CString& folder, const CString& name);
    // The quality range [lower, upper] of the column (quality in characters
    // 2-4, pool in 5-7) widens the ranges of the quality variables of the
    // rows of its pool with the same quality, down the chain of pools; rows
    // of those variables that were free become equalities and are kept.
    // Always FALSE.
    BOOL WidenPoolBounds(CNLPFile& file, const CString& column, double lower, double upper, CNLPExport& converter);

    // pool code -> (row name, value) in file order.
    std::map<std::string, std::vector<std::pair<std::string, float>>> m_Columns;
};
