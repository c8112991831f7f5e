// What the dynamic linker does at the console program's start: the shared
// libraries it loads (those taken from their archives and LAPACK are not
// among them; SQLite and the C++ run-time, which other modules of the
// process load too, are) and the packed relative relocations.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct DynamicSection
{
    bool read = false;
    std::vector<std::string> needed; // DT_NEEDED, in the program's order
    std::vector<Elf64_Sxword> tags;  // every tag present
};

template <typename T>
bool At(const std::string& file, std::size_t offset, T& out)
{
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

// The dynamic section of a 64-bit ELF file, through its section headers.
DynamicSection ReadDynamicSection(const char* path)
{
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

bool Needs(const DynamicSection& d, const std::string& prefix)
{
    for (const std::string& name : d.needed)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::string Listed(const DynamicSection& d)
{
    std::string s;
    for (const std::string& name : d.needed)
        s += name + " ";
    return s;
}

void ExpectLoadedAsBuilt(const char* program, bool sqlite)
{
    const DynamicSection d = ReadDynamicSection(program);
    ASSERT_TRUE(d.read) << program;
    // Linked from their archives (no other module of the process links them),
    // called through the late-bound LAPACK, or not called at all.
    for (const char* absent : {"libCbc.", "libCgl.", "libOsiClp.", "libOsi.", "libClp.", "libCoinUtils.", "libpugixml.",
                               "libdeflate.", "liblapack.", "libblas.", "libgfortran.", "libquadmath.", "libpthread."})
        EXPECT_FALSE(Needs(d, absent)) << program << " loads " << absent << " at its start: " << Listed(d);
    // One copy in the process with the engine library, the ODBC drivers and
    // the ZIP library, which load these.
    EXPECT_TRUE(Needs(d, "libstdc++.so")) << Listed(d);
    EXPECT_TRUE(Needs(d, "libz.so")) << Listed(d);
    if (sqlite)
    {
        EXPECT_TRUE(Needs(d, "libsqlite3.so")) << Listed(d);
    }
    EXPECT_NE(std::find(d.tags.begin(), d.tags.end(), DT_RELR), d.tags.end())
        << program << " has its relative relocations unpacked";
}

TEST(QuorProgramLoading, startsWithoutTheLibrariesItTakesFromArchives)
{
    ExpectLoadedAsBuilt(QUOR_PROGRAM_PATH, true);
}

#ifdef QUOR_SOLVFARM_PATH
TEST(QuorProgramLoading, solverProcessStartsWithoutTheLibrariesItTakesFromArchives)
{
    ExpectLoadedAsBuilt(QUOR_SOLVFARM_PATH, false);
}
#endif

} // namespace
