#include "formats/TrancolFile.h"

#include <cstring>

namespace
{

class Reader
{
public:
    Reader(const std::string& bytes, const CString& name, CString& error) : m_bytes(bytes), m_name(name), m_error(error)
    {
    }

    bool Int(std::int32_t& v, const char* what)
    {
        if (!Need(4, what))
            return false;
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | static_cast<unsigned char>(m_bytes[m_pos + static_cast<std::size_t>(i)]);
        v = static_cast<std::int32_t>(u);
        m_pos += 4;
        return true;
    }
    bool Reals(std::vector<double>& out, std::size_t n, const char* what)
    {
        if (n > (m_bytes.size() - m_pos) / 8)
            return Fail(what, n * 8);
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            std::uint64_t u = 0;
            for (int k = 7; k >= 0; --k)
                u = (u << 8) | static_cast<unsigned char>(m_bytes[m_pos + static_cast<std::size_t>(k)]);
            std::memcpy(&out[i], &u, 8);
            m_pos += 8;
        }
        return true;
    }
    bool Names(std::vector<TrancolName>& out, const char* what)
    {
        std::int32_t count = 0;
        if (!Int(count, what))
            return false;
        // Every entry takes at least its 4-byte length.
        if (count < 0 || static_cast<std::size_t>(count) > (m_bytes.size() - m_pos) / 4)
            return Fail(what, static_cast<std::size_t>(count < 0 ? 0 : count) * 4, count);
        out.resize(static_cast<std::size_t>(count));
        for (TrancolName& n : out)
        {
            std::int32_t length = 0;
            if (!Int(length, "name length"))
                return false;
            if (length > 99)
            {
                m_error.Format("%s: a name of %d bytes at byte %zu is longer than 99.",
                               static_cast<const char*>(m_name), length, m_pos - 4);
                return false;
            }
            if (length >= 1)
            {
                if (!Need(static_cast<std::size_t>(length), "name"))
                    return false;
                std::string text = m_bytes.substr(m_pos, static_cast<std::size_t>(length));
                text = text.substr(0, text.find('\0'));
                n.name = text.c_str();
                n.present = true;
                m_pos += static_cast<std::size_t>(length);
            }
        }
        return true;
    }

private:
    bool Need(std::size_t n, const char* what) { return m_bytes.size() - m_pos >= n ? true : Fail(what, n); }
    bool Fail(const char* what, std::size_t n, long long count = -1)
    {
        if (count < 0)
            m_error.Format("%s: the %s (%zu bytes at byte %zu) runs past the end of the file at byte %zu.",
                           static_cast<const char*>(m_name), what, n, m_pos, m_bytes.size());
        else
            m_error.Format("%s: the %s count %lld at byte %zu runs past the end of the file at byte %zu.",
                           static_cast<const char*>(m_name), what, count, m_pos - 4, m_bytes.size());
        return false;
    }

    const std::string& m_bytes;
    CString m_name;
    CString& m_error;
    std::size_t m_pos = 0;
};

void PutInt(std::string& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutReal(std::string& out, double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutNames(std::string& out, const std::vector<TrancolName>& names)
{
    PutInt(out, static_cast<std::int32_t>(names.size()));
    for (const TrancolName& n : names)
    {
        const int length = n.present ? n.name.GetLength() : 0;
        PutInt(out, length);
        out.append(static_cast<const char*>(n.name), static_cast<std::size_t>(length));
    }
}

} // namespace

bool ParseTrancolFile(const std::string& bytes, const CString& displayName, TrancolFileData& data, CString& error)
{
    data = TrancolFileData();
    Reader r(bytes, displayName, error);
    if (!r.Int(data.status, "status"))
        return false;
    if (data.status != 0 && data.status != 11)
        return true;
    if (!r.Names(data.basis, "basis name") || !r.Names(data.nonBasis, "non-basis name"))
        return false;
    const std::size_t m = data.basis.size();
    const std::size_t l = data.nonBasis.size();
    if (m < 1 || l < 1)
        return true;
    return r.Reals(data.costs, m - 1, "costs") && r.Reals(data.reducedCosts, l, "reduced costs") &&
           r.Reals(data.matrix, l * m, "sensitivity matrix");
}

std::string BuildTrancolFile(const TrancolFileData& data)
{
    std::string out;
    PutInt(out, data.status);
    PutNames(out, data.basis);
    PutNames(out, data.nonBasis);
    for (const std::vector<double>* v : {&data.costs, &data.reducedCosts, &data.matrix})
        for (double d : *v)
            PutReal(out, d);
    return out;
}

CString TrancolCaseLabel(bool hasCase, int caseNumber)
{
    if (!hasCase)
        return "base";
    CString label;
    label.Format("%06d", caseNumber);
    return label;
}

CString TrancolFileName(bool hasCase, int caseNumber)
{
    return "tr" + TrancolCaseLabel(hasCase, caseNumber) + ".qvttc";
}
