// What the dynamic linker reads of a program before its start: the shared
// libraries it names (DT_NEEDED, in its order) and the dynamic tags present
// (DT_RELR: its relative relocations packed), read from the file itself.
#pragma once

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport
{

struct DynamicSection
{
    bool read = false;
    std::vector<std::string> needed; // DT_NEEDED, in the program's order
    std::vector<Elf64_Sxword> tags;  // every tag present
};

namespace detail
{
template <typename T>
bool At(const std::string& file, std::size_t offset, T& out)
{
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}
} // namespace detail

// The dynamic section of a 64-bit ELF file, through its section headers.
inline DynamicSection ReadDynamicSection(const char* path)
{
    using detail::At;
    DynamicSection d;
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (!At(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return d;
    for (unsigned i = 0; i < header.e_shnum; ++i)
    {
        Elf64_Shdr section, strings;
        if (!At(file, header.e_shoff + std::size_t{i} * header.e_shentsize, section))
            return d;
        if (section.sh_type != SHT_DYNAMIC)
            continue;
        if (!At(file, header.e_shoff + std::size_t{section.sh_link} * header.e_shentsize, strings))
            return d;
        for (std::size_t at = section.sh_offset; at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size;
             at += sizeof(Elf64_Dyn))
        {
            Elf64_Dyn entry;
            if (!At(file, at, entry) || entry.d_tag == DT_NULL)
                break;
            d.tags.push_back(entry.d_tag);
            if (entry.d_tag == DT_NEEDED)
            {
                const std::size_t name = strings.sh_offset + entry.d_un.d_val;
                if (name >= file.size())
                    return d;
                d.needed.emplace_back(file.c_str() + name);
            }
        }
        d.read = true;
        return d;
    }
    return d;
}

inline bool Needs(const DynamicSection& d, const std::string& prefix)
{
    for (const std::string& name : d.needed)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

inline bool HasTag(const DynamicSection& d, Elf64_Sxword tag)
{
    for (const Elf64_Sxword t : d.tags)
        if (t == tag)
            return true;
    return false;
}

// The names, for a failure's message.
inline std::string Listed(const DynamicSection& d)
{
    std::string s;
    for (const std::string& name : d.needed)
        s += name + " ";
    return s;
}

// The libraries a program takes from their archives, calls through the
// late-bound LAPACK, or does not call at all.
inline const std::vector<std::string>& LibrariesTakenFromArchives()
{
    static const std::vector<std::string> names{"libCbc.",  "libCgl.",       "libOsiClp.",   "libOsi.",
                                                "libClp.",  "libCoinUtils.", "libpugixml.",  "liblapack.",
                                                "libblas.", "libgfortran.",  "libquadmath.", "libpthread."};
    return names;
}

} // namespace testsupport
