/*
 * Reads the whole log into memory, sorts its lines, then builds the grouped text and writes it
 * back over the same file. Each line is compared with the key and pass number kept from the line
 * before it, so the sort has to come first: it brings the lines of one key together. Nothing is
 * written until reading has succeeded.
 */
#include "run/SxLog.h"

#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

// The integer the two characters at positions 4 and 5 give (0 when none).
int PassNumber(const std::string& line)
{
    return line.size() > 4 ? std::atoi(line.substr(4, 2).c_str()) : 0;
}

} // namespace

int FormatSxLog(const CString& folder, bool useQuorSxDll, std::vector<CString>& lines)
{
    if (useQuorSxDll)
        return 1;
    lines.clear();
    CString actual;
    const CString path =
        JoinPath(folder, FindFileInFolder(folder, CString("SXLog.Txt"), actual) ? actual : CString("SXLog.Txt"));
    std::vector<std::string> read;
    {
        // The block closes the input before the same path is opened for writing.
        std::ifstream in(PathToUtf8(path), std::ios::binary);
        if (!in)
            return ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, path);
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            read.push_back(line);
        }
        if (in.bad())
            return ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, path);
    }
    std::sort(read.begin(), read.end());
    for (const std::string& line : read)
        lines.emplace_back(line.c_str());

    std::string text;
    std::string key;
    int number = 0;
    for (std::size_t k = 0; k < read.size(); ++k)
    {
        std::string t = read[k] + "\n";
        // The unedited copy supplies the key and number for the next line; taken from the blanked
        // text, they would end a run after one line.
        const std::string b = t;
        // The second line's first character is blanked before it is compared,
        // as the log has always been written.
        if (k == 1)
            t[0] = ' ';
        if (!key.empty() && t.compare(0, 3, key) == 0)
        {
            t.replace(0, 3, "   ");
            // The size leaves out the added newline, so the two characters blanked belong to the
            // line.
            if (read[k].size() >= 6 && PassNumber(t) == number)
                t.replace(4, 2, "  ");
        }
        else if (k > 2)
            text += "\n";
        key = b.substr(0, std::min<std::size_t>(3, b.size()));
        number = PassNumber(b);
        text += t;
    }
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(path), false);
    if (!out || !(out << text) || !out.flush())
        return ShowWarningFormat1(IDS_UNABLE_TO_WRITE_FILE, path);
    return 1;
}
