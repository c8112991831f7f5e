// Schedule documents for the tests: settings without a model, files of
// bytes, the messages shown meanwhile.
#pragma once

#include "schedule/document/SchedDoc.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include "platform/afx/Archive.h"
#include "platform/afx/MemFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace schedtest
{
using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ShdFixture(const std::string& name)
{
    return testsupport::TestDataFile("schedule/shd/" + name).string();
}

// Settings of a model with the period lengths given, in the folder given.
inline CSchedSettings Settings(const std::string& folder, std::vector<double> lengths = {})
{
    CSchedSettings s;
    s.modelFolder = folder.c_str();
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        CString name;
        name.Format("%zu", i + 1);
        s.periodNames.push_back(name);
    }
    s.periodLengths = std::move(lengths);
    return s;
}

// Records the message boxes while it lives.
class MessageRecorder
{
public:
    MessageRecorder() : m_previous(SetMessagePresenter(&m_presenter)) { m_presenter.SetLogSink({}); }
    ~MessageRecorder() { SetMessagePresenter(m_previous); }
    const std::vector<MessageBoxRequest>& Messages() const { return m_presenter.GetMessages(); }
    void Clear() { m_presenter.Clear(); }

private:
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous;
};

// The bytes of the document's archive, in memory.
inline Bytes Stored(CSchedDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.StoreScheduleArchive(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// The bytes a document saves to a file.
inline Bytes Saved(CSchedDoc& doc, const testsupport::TempFolder& folder)
{
    const std::string path = folder / "saved.shd";
    if (!doc.OnSaveDocument(path.c_str()))
        return {};
    return ReadBytes(path);
}
} // namespace schedtest
