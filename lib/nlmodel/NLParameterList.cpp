/*
 * Holds a list of typed parameters, merges updates into it and stores it in a checksummed binary
 * form. A parameter is identified by its block index together with its name, and both AddParameter
 * and Apply look that pair up before adding. Saving goes from SaveToFile through Serialize, and
 * loading from RestoreFromFile through ReadFromStream, which must read the fields in exactly the
 * order Serialize writes them. Saving to a file reports failure by its return value and error
 * text, while loading throws.
 */
#include "lib/nlmodel/NLParameterList.h"

#include "lib/nlmodel/QvtBinary.h"
#include "lib/nlmodel/QvtText.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace
{

constexpr char kMagic[4] = {'N', 'L', 'P', '1'};
constexpr std::uint32_t kVersion = 1;

} // namespace

// Each setter also resets the value field its type does not use, because SameValue compares both
// the number and the string whatever the type is.
void NLParameter::SetBool(bool value)
{
    m_nType = kNLParameterBool;
    m_dNumber = value ? 1 : 0;
    m_strValue.clear();
}

void NLParameter::SetInteger(int value)
{
    m_nType = kNLParameterInteger;
    m_dNumber = value;
    m_strValue.clear();
}

void NLParameter::SetDouble(double value)
{
    m_nType = kNLParameterDouble;
    m_dNumber = value;
    m_strValue.clear();
}

void NLParameter::SetString(const std::string& value)
{
    m_nType = kNLParameterString;
    m_dNumber = 0;
    m_strValue = value;
}

bool NLParameter::GetBool(bool& value) const
{
    if (m_nType != kNLParameterBool)
        return false;
    value = m_dNumber != 0;
    return true;
}

// The getters do not convert: asking for an integer when the parameter holds a double returns
// false and leaves the caller's variable as it was. An int is kept exactly in the double, so the
// cast back loses nothing.
bool NLParameter::GetInteger(int& value) const
{
    if (m_nType != kNLParameterInteger)
        return false;
    value = static_cast<int>(m_dNumber);
    return true;
}

bool NLParameter::GetDouble(double& value) const
{
    if (m_nType != kNLParameterDouble)
        return false;
    value = m_dNumber;
    return true;
}

bool NLParameter::GetString(std::string& value) const
{
    if (m_nType != kNLParameterString)
        return false;
    value = m_strValue;
    return true;
}

// Copies type and value only; name, indices, text and the two flags stay those of this parameter.
void NLParameter::SetValueFrom(const NLParameter& other)
{
    m_nType = other.m_nType;
    m_dNumber = other.m_dNumber;
    m_strValue = other.m_strValue;
}

bool NLParameter::SameValue(const NLParameter& other) const
{
    // The type counts too, so integer 1 and double 1 differ. NaN is unequal to itself, hence the
    // second test: without it, a NaN update would count as a change each time it is applied.
    return m_nType == other.m_nType && m_strValue == other.m_strValue &&
           (m_dNumber == other.m_dNumber || (m_dNumber != m_dNumber && other.m_dNumber != other.m_dNumber));
}

std::unique_ptr<NLParameter> NLParameterList::CreateParameter(const std::string& name, int blockIndex)
{
    auto p = std::make_unique<NLParameter>();
    p->m_strName = name;
    p->m_nBlockIndex = blockIndex;
    return p;
}

// Ownership passes in with the argument, so a parameter refused as null or duplicate is destroyed
// on return.
bool NLParameterList::AddParameter(std::unique_ptr<NLParameter> parameter)
{
    if (!parameter || FindParameter(parameter->m_nBlockIndex, parameter->m_strName) != nullptr)
        return false;
    m_Parameters.push_back(std::move(parameter));
    return true;
}

NLParameter* NLParameterList::FindParameter(int blockIndex, const std::string& name)
{
    for (const auto& p : m_Parameters)
        if (p->m_nBlockIndex == blockIndex && p->m_strName == name)
            return p.get();
    return nullptr;
}

const NLParameter* NLParameterList::FindParameter(int blockIndex, const std::string& name) const
{
    return const_cast<NLParameterList*>(this)->FindParameter(blockIndex, name);
}

// Returns how many parameters were added or altered. With A = 1 in the list and updates A = 1 and
// B = 2, only B is added and the result is 1. Parameters missing from the updates are kept.
int NLParameterList::Apply(const NLParameterList& updates)
{
    int changed = 0;
    for (const auto& u : updates.m_Parameters)
    {
        // The excluded flag of the update decides, not that of the parameter it would replace.
        if (u->m_bExcluded)
            continue;
        NLParameter* p = FindParameter(u->m_nBlockIndex, u->m_strName);
        if (p == nullptr)
        {
            // A full copy is added, so the updates list keeps its own object and the new one
            // brings its text and index along.
            auto added = std::make_unique<NLParameter>(*u);
            added->m_bChanged = true;
            m_Parameters.push_back(std::move(added));
            ++changed;
            continue;
        }
        if (p->SameValue(*u))
            continue;
        p->SetValueFrom(*u);
        p->m_bChanged = true;
        ++changed;
    }
    return changed;
}

std::string NLParameterList::Serialize() const
{
    qvtbinary::Writer w;
    w.Bytes().append(kMagic, 4);
    w.U32(kVersion);
    w.Tag("PARS", m_Parameters.size());
    for (const auto& p : m_Parameters)
    {
        // The low byte holds the type, 0x100 marks excluded and 0x200 changed; 0x201 is thus type
        // 1 with the changed flag. ReadFromStream refuses bits above these.
        w.U32(static_cast<std::uint32_t>(p->m_nType) | (p->m_bExcluded ? 0x100u : 0) | (p->m_bChanged ? 0x200u : 0));
        w.I32(p->m_nIndex);
        w.I32(p->m_nBlockIndex);
        w.Str(p->m_strName);
        w.Str(p->m_strText);
        if (p->m_nType == kNLParameterString)
            w.Str(p->m_strValue);
        else
            w.F64(p->m_dNumber);
    }
    // The checksum covers all the bytes before it, so it has to be the last thing appended.
    w.U32(qvtbinary::Crc32(w.Bytes()));
    return w.Bytes();
}

void NLParameterList::WriteToStream(std::ostream& out) const
{
    const std::string bytes = Serialize();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void NLParameterList::ReadFromStream(std::istream& in, const std::string& file)
{
    std::ostringstream text;
    // Takes everything left in the stream, and the last four bytes are then read as the checksum,
    // so nothing may follow the list.
    text << in.rdbuf();
    const std::string bytes = text.str();
    qvtbinary::Reader head(bytes, file);
    // Asked for before the subtraction of 4 below, which would wrap around on an input shorter
    // than that.
    head.Need(16);
    if (bytes.compare(0, 4, kMagic, 4) != 0)
        head.Fail("not a parameter list");
    const std::size_t body = bytes.size() - 4;
    qvtbinary::Reader r(std::string_view(bytes).substr(0, body), file);
    // Steps over the four magic bytes already compared above.
    r.U32();
    if (r.U32() != kVersion)
        r.Fail("unknown version");
    std::vector<std::unique_ptr<NLParameter>> read;
    for (std::uint32_t n = r.Tag("PARS"), k = 0; k < n; ++k)
    {
        auto p = std::make_unique<NLParameter>();
        const std::uint32_t flags = r.U32();
        p->m_nType = static_cast<int>(flags & 0xFF);
        if (p->m_nType > kNLParameterString || (flags & ~0x3FFu) != 0)
            r.Fail("an unknown parameter type");
        p->m_bExcluded = (flags & 0x100u) != 0;
        p->m_bChanged = (flags & 0x200u) != 0;
        p->m_nIndex = r.I32();
        p->m_nBlockIndex = r.I32();
        p->m_strName = r.Str();
        p->m_strText = r.Str();
        if (p->m_nType == kNLParameterString)
            p->m_strValue = r.Str();
        else
            p->m_dNumber = r.F64();
        read.push_back(std::move(p));
    }
    // The parameters must end exactly where the checksum starts; a wrong count that leaves bytes
    // over is caught here.
    if (r.Pos() != body)
        r.Fail("bytes after the last parameter");
    qvtbinary::Reader crc(std::string_view(bytes).substr(body), file);
    // Checked after parsing, so a damaged file may be reported by one of the earlier tests instead
    // of as a checksum error.
    if (crc.U32() != qvtbinary::Crc32(std::string_view(bytes).substr(0, body)))
        throw QVT_Exception(file, "CRC", body, "the checksum does not match");
    // Replaced only after the last check, so a load that throws leaves the previous list intact.
    m_Parameters = std::move(read);
}

bool NLParameterList::SaveToFile(const std::string& path, std::string& error) const
{
    return WriteQvtFile(path, Serialize(), error);
}

void NLParameterList::RestoreFromFile(const std::string& path)
{
    // Binary mode keeps line-end translation from altering bytes that the checksum covers.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QVT_Exception(path, "PARS", 0, "cannot open the file");
    ReadFromStream(in, path);
}
