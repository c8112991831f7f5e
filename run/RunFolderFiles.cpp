// The run folder's files, the settings a run starts from, and the solved
// base case's files kept for the cases that follow it.
#include "run/StandardRunSteps.h"

#include "formats/RunFiles.h"
#include "platform/afx/PathBytes.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace standardrun
{

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

CString RunFolder::Path(const CString& name) const
{
    CString actual;
    const CString path =
        FindFileInFolder(m_folder, name, actual) ? JoinPath(m_folder, actual) : JoinPath(m_folder, name);
    return PathFromUtf8(PathToUtf8(path)); // as the file system spells it
}

bool RunFolder::Exists(const CString& name) const
{
    CString actual;
    return heldfiles::InMemory(PathToUtf8(JoinPath(m_folder, name))) ||
           FindFileInFolder(m_folder, name, actual) != FALSE;
}

void RunFolder::Remove(const CString& name) const
{
    heldfiles::Remove(PathToUtf8(JoinPath(m_folder, name)));
    CString actual;
    while (FindFileInFolder(m_folder, name, actual) && RemovePath(JoinPath(m_folder, actual)))
    {
    }
}

void RunFolder::Remove(const std::vector<CString>& names) const
{
    std::vector<std::string> parts;
    parts.reserve(names.size());
    for (const CString& name : names)
        parts.push_back(Cp1252PathToUtf8(name.str()));
    const std::vector<int> known = KnownInFolderListing(PathToUtf8(m_folder), parts);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (known[i] == 0)
            heldfiles::Remove(PathToUtf8(JoinPath(m_folder, names[i])));
        else
            Remove(names[i]);
}

namespace
{
// The bytes of a file the run holds in memory, else of the file in the folder.
bool ReadEither(const std::string& path, std::shared_ptr<const std::string>& bytes, std::string& err)
{
    if ((bytes = heldfiles::Read(path)))
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        err = "cannot open " + path;
        return false;
    }
    // Read in blocks: a character at a time costs ten times the copy.
    std::string text;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
    {
        err = "cannot read " + path;
        return false;
    }
    bytes = std::make_shared<const std::string>(std::move(text));
    return true;
}

// Whether the file at `path` holds exactly `bytes`: its size is compared
// first, then its blocks in turn up to the first that differs, so that a
// saved file is not read whole to tell that it is not the held one.
bool FileHoldsBytes(const std::string& path, std::string_view bytes)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char block[1 << 16];
    std::size_t done = 0;
    while (done < bytes.size())
    {
        in.read(block, sizeof block);
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n == 0 || n > bytes.size() - done || std::memcmp(block, bytes.data() + done, n) != 0)
            return false;
        done += n;
    }
    // A file that grew since its size was taken is not the same.
    return in.peek() == std::ifstream::traits_type::eof() && !in.bad();
}
} // namespace

bool RunFolder::Copy(const CString& from, const CString& to, CString& error) const
{
    const std::string source = PathToUtf8(Path(from)), target = PathToUtf8(Path(to));
    std::string err;
    if (heldfiles::Copy(source, target))
        return true;
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(source))
    {
        if (heldfiles::Write(target, *held) || WriteOutputFileAtomically(target, *held, err))
            return true;
        error = CString(err.c_str());
        return false;
    }
    if (heldfiles::IsHeld(target))
    {
        // From the folder into memory when the file is small enough to be held.
        std::error_code ec;
        const auto size = std::filesystem::file_size(source, ec);
        std::shared_ptr<const std::string> bytes;
        if (!ec && heldfiles::Holds(target, size) && ReadEither(source, bytes, err) && heldfiles::Write(target, *bytes))
            return true;
        heldfiles::Remove(target);
    }
    if (CopyFileAtomically(source, target, err, false))
        return true;
    error = CString(err.c_str());
    return false;
}

bool RunFolder::SameBytes(const CString& a, const CString& b) const
{
    // A file the run's memory and the folder's listing both lack is known to
    // be absent: it is not opened.
    CString actualA, actualB;
    if (!FindFileInFolder(m_folder, a, actualA) || !FindFileInFolder(m_folder, b, actualB))
        return false;
    const std::string pathA = PathToUtf8(JoinPath(m_folder, actualA)), pathB = PathToUtf8(JoinPath(m_folder, actualB));
    const std::shared_ptr<const std::string> heldA = heldfiles::Read(pathA), heldB = heldfiles::Read(pathB);
    if (heldA && heldB)
        return heldA == heldB || *heldA == *heldB;
    if (heldA || heldB)
        return heldA ? FileHoldsBytes(pathB, *heldA) : FileHoldsBytes(pathA, *heldB);
    std::error_code ea, eb;
    const auto sizeA = std::filesystem::file_size(pathA, ea), sizeB = std::filesystem::file_size(pathB, eb);
    if (ea || eb || sizeA != sizeB)
        return false;
    std::ifstream inA(pathA, std::ios::binary), inB(pathB, std::ios::binary);
    std::vector<char> bufA(1 << 16), bufB(1 << 16);
    while (inA && inB)
    {
        inA.read(bufA.data(), static_cast<std::streamsize>(bufA.size()));
        inB.read(bufB.data(), static_cast<std::streamsize>(bufB.size()));
        if (inA.gcount() != inB.gcount() ||
            std::memcmp(bufA.data(), bufB.data(), static_cast<std::size_t>(inA.gcount())) != 0)
            return false;
    }
    return inA.eof() && inB.eof();
}

bool RunFolder::Move(const CString& from, const CString& to) const
{
    if (!Exists(from))
        return false;
    const std::string source = PathToUtf8(Path(from)), target = PathToUtf8(Path(to));
    if (heldfiles::InMemory(source))
    {
        std::string err;
        if (!heldfiles::Move(source, target))
        {
            const std::shared_ptr<const std::string> bytes = heldfiles::Read(source);
            if (!WriteOutputFileAtomically(target, *bytes, err))
                return false;
            heldfiles::Remove(source);
        }
        // A copy an earlier step left in the folder goes with it.
        CString actual;
        while (FindFileInFolder(m_folder, from, actual) && RemovePath(JoinPath(m_folder, actual)))
        {
        }
        return true;
    }
    heldfiles::Remove(target);
    return RenamePath(Path(from), Path(to), TRUE) != FALSE;
}

SavedRunSettings::SavedRunSettings(CModelSettingValues& settings) : m_settings(settings)
{
    m_saved.m_list.AssignFrom(&settings.m_list);
}

void SavedRunSettings::Restore()
{
    // The saved values came in through their texts (here and in Set): they
    // go back as they stand, which is what their texts would give again.
    m_settings.m_list.TakeValuesFrom(m_saved.m_list);
}

void SavedRunSettings::Set(const char* name, const CString& value)
{
    POSITION pos = nullptr;
    m_saved.m_list.SetValueTextByName(name, value, pos);
}

namespace
{
// The files of the solved base case, kept under their saved names for every
// case after the first: the working name, the saved name, whether a failed
// copy is ignored, and whether the file may be missing.
struct BaseCaseFile
{
    const char* working;
    const char* saved;
    bool optional;
    bool mayBeMissing;
    // The case entry writes the file again for a case that follows: it is
    // put back only when the case ends some other way.
    bool caseEntryWrites = false;
};
constexpr BaseCaseFile kBaseCaseFiles[] = {
    {"lpcommon.sol", "lpcommon.sav", false, true},
    {runfiles::kSolution, "solution.tmp", false, false},
    {runfiles::kTableFile, "tables.sfl", false, false, true},
    {runfiles::kTableMap, "tables.smp", false, false, true},
    {runfiles::kMatrix, "mpsprob.tps", false, false},
    {runfiles::kModelIndex, "Vtworg.tmp", true, false},
};
} // namespace

const char* BaseCaseFiles::SavedMatrix()
{
    for (const BaseCaseFile& f : kBaseCaseFiles)
        if (std::strcmp(f.working, runfiles::kMatrix) == 0)
            return f.saved;
    return nullptr;
}

void BaseCaseFiles::Restore()
{
    if (m_caseSolved)
    {
        if (!m_run.folder.Move(runfiles::kSolution, kLastCaseSolution))
            m_control.Abort("Execution aborted: the solution of the last case could not be kept in " +
                            m_run.folder.Folder());
        m_caseSolved = false;
        m_solutionKept = true;
    }
    // A working file that still holds the saved bytes (the matrix and its
    // index when no case generated them again) is left as it is: a copy
    // would only make a new file of the same bytes.
    m_baseFilesPending = true;
    for (const BaseCaseFile& f : kBaseCaseFiles)
        if (!f.caseEntryWrites && !m_run.folder.SameBytes(f.saved, f.working))
            m_control.CopyOrAbort(f.saved, f.working, f.optional || (f.mayBeMissing && !m_run.folder.Exists(f.saved)));
}

void BaseCaseFiles::RestorePending(bool modify, bool abortOnFailure)
{
    struct Copy
    {
        const char* from;
        const char* to;
        bool mayFail;
    };
    std::vector<Copy> copies;
    for (const BaseCaseFile& f : kBaseCaseFiles)
        if (m_baseFilesPending && f.caseEntryWrites && !m_run.folder.SameBytes(f.saved, f.working))
            copies.push_back({f.saved, f.working, f.optional || (f.mayBeMissing && !m_run.folder.Exists(f.saved))});
    if (modify && m_baseModifyPending)
        copies.push_back({runfiles::kBaseModify, runfiles::kModify, false});
    m_baseFilesPending = false;
    m_baseModifyPending = false;
    for (const Copy& c : copies)
    {
        CString error;
        if (!m_run.folder.Copy(c.from, c.to, error) && abortOnFailure && !c.mayFail)
            m_control.Abort(CString("Execution aborted: ") + error);
    }
}

void BaseCaseFiles::DropPending()
{
    m_baseFilesPending = false;
    m_baseModifyPending = false;
}

void BaseCaseFiles::Save()
{
    for (const BaseCaseFile& f : kBaseCaseFiles)
        m_control.CopyOrAbort(f.working, f.saved, f.optional || (f.mayBeMissing && !m_run.folder.Exists(f.working)));
}

bool BaseCaseFiles::PutBackLastCaseSolution()
{
    if (!m_solutionKept || m_caseSolved)
        return true;
    if (!m_run.folder.Move(kLastCaseSolution, runfiles::kSolution))
        return false;
    m_solutionKept = false;
    return true;
}

void BaseCaseFiles::LeaveLastCaseSolution()
{
    if (!PutBackLastCaseSolution())
        m_control.Abort("Execution aborted: the solution of the last case could not be put back in " +
                        m_run.folder.Folder());
}

} // namespace standardrun
