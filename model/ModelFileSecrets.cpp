/*
 * Parses a model file's bytes, replaces each clear secret by its sealed text or by nothing, and
 * writes the result back as XML. One function does this purely in memory; the other two wrap it,
 * one for making a new copy and one for treating copies that already lie in the folder. Bytes that
 * need no change are never re-serialised, so such files keep their exact layout.
 */
#include "model/ModelFileSecrets.h"

#include "model/QuorModelFile.h"
#include "model/settings/SecretSettings.h"
#include "platform/bridge/TextProtection.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// A copy larger than this is no model file the program wrote: it is left alone.
constexpr std::uintmax_t kLargestCopy = 256u << 20;

// lstat does not follow a symbolic link, so a link counts as no regular file here. The size is
// tested before the read: 256u << 20 is 268,435,456 bytes, and a file of exactly that size is
// still accepted. When this test fails, bytes and mode keep the caller's values.
bool ReadRegularFile(const std::string& path, std::string& bytes, unsigned& mode)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > kLargestCopy)
        return false;
    mode = static_cast<unsigned>(st.st_mode & 0777);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

SealedModelFileCopy SealModelFileCopy(const std::string& bytes)
{
    SealedModelFileCopy copy;
    copy.bytes = bytes;
    // A protected-form file is sealed whole already.
    const std::size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    // The skipped characters include the UTF-8 byte order mark, so XML that starts with one is
    // still recognised by its '<'. An empty or blank file gives npos, which has to be tested
    // before the index is used.
    if (first == std::string::npos || bytes[first] != '<')
        return copy;
    CXmlDocument doc;
    if (!doc.LoadFromMemory(bytes.data(), bytes.size()))
        return copy;
    const CXmlElement root = doc.GetRoot();
    bool changed = false;
    // A value in the clear is sealed, or left out when it cannot be (or
    // when the file keeps no sealed form of it).
    const auto seal = [&changed](CXmlElement value, bool sealable)
    {
        if (value.IsNull())
            return;
        const CString text = value.GetText();
        if (text.IsEmpty() || IsProtectedText(text))
            return;
        // ProtectText is called only for a sealable value. When it fails, the text is emptied,
        // since it must not reach the file half made; the change is recorded either way, so the
        // document is written out again.
        CString sealed, error;
        if (!sealable || !ProtectText(text, sealed, error))
            sealed.Empty();
        value.SetText(sealed);
        changed = true;
    };
    for (const CXmlElement& setting : root.GetChild("Settings").GetChildren("Setting"))
    {
        const CString name = setting.GetChildText("Name");
        // Two tests with different jobs: the first decides whether the value is touched at all,
        // the second whether it may be sealed. A secret setting that is not a protected one
        // therefore ends up empty.
        if (IsSecretSetting(name))
            seal(setting.GetChild("Value"), IsProtectedSetting(name));
    }
    for (const CXmlElement& server : root.GetChild("Servers").GetChildren("Server"))
        seal(server.GetChild("Password"), true);
    if (!changed)
        return copy;
    copy.bytes = doc.SaveToString();
    copy.sealed = true;
    return copy;
}

bool CopyModelFileSealed(const std::string& fromUtf8, const std::string& toUtf8, bool& sealed, std::string& error)
{
    sealed = false;
    std::string bytes;
    unsigned mode = 0644;
    if (!ReadRegularFile(fromUtf8, bytes, mode))
        return CopyFileAtomically(fromUtf8, toUtf8, error);
    // The mode read from the source travels to the write below, so the rewritten copy gets the
    // source's permission bits and not the 0644 default.
    const SealedModelFileCopy copy = SealModelFileCopy(bytes);
    if (!copy.sealed)
        return CopyFileAtomically(fromUtf8, toUtf8, error);
    sealed = true;
    return WriteFileAtomically(toUtf8, copy.bytes, error, mode);
}

std::vector<CString> SealEarlierModelFileCopies(const CString& modelFilePath)
{
    namespace fs = std::filesystem;
    const fs::path file(PathToUtf8(modelFilePath));
    const fs::path dir = file.parent_path();
    const std::string stem = file.stem().string();
    // QuorModel.original, QuorModel.Bak and the dated QuorModel.YYYY.MM.DD.hh.mm.ss.Bak.
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
    {
        const std::string name = entry.path().filename().string();
        const bool original = name == kOriginalModelFileName;
        const bool backup = name.size() > stem.size() + 4 && name.compare(0, stem.size() + 1, stem + ".") == 0 &&
                            name.compare(name.size() - 4, 4, ".Bak") == 0;
        if (original || backup)
            names.push_back(name);
    }
    // Rewriting starts only when the listing is complete, because replacing files during the
    // iteration could change what it returns. The iterator promises no order, so the sort makes
    // the reported names repeatable.
    std::sort(names.begin(), names.end());
    std::vector<CString> sealedNames;
    for (const std::string& name : names)
    {
        const std::string path = (dir / name).string();
        std::string bytes;
        unsigned mode = 0644;
        if (!ReadRegularFile(path, bytes, mode))
            continue;
        const SealedModelFileCopy copy = SealModelFileCopy(bytes);
        std::string error;
        if (copy.sealed && WriteFileAtomically(path, copy.bytes, error, mode))
            sealedNames.push_back(PathFromUtf8(name));
    }
    return sealedNames;
}
