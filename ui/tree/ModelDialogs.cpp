/*
 * Turns the converted-files text into a list of names and back into print text, and finds a
 * database model's row by id.
 */
#include "ui/tree/ModelDialogs.h"

std::vector<CString> SplitConvertedFiles(const CString& files)
{
    std::vector<CString> names;
    int start = 0;
    while (start <= files.GetLength())
    {
        int end = files.Find('\n', start);
        if (end < 0)
            end = files.GetLength();
        CString name = files.Mid(start, end - start);
        // A "\r\n" break leaves its "\r" on the name, so "a\r\n\nb" gives "a" and "b".
        name.TrimRight("\r");
        if (!name.IsEmpty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

CString ConvertedFilesPrintText(const std::vector<CString>& files)
{
    CString text = "Converted Files\n\n";
    for (const CString& file : files)
        text += file + "\n";
    return text;
}

int DatabaseModelRow(const std::vector<DatabaseModelEntry>& models, int id)
{
    // With duplicate ids the first row wins.
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i].id == id)
            return static_cast<int>(i);
    return -1;
}
