/*
 * Finds the build id of the loaded object whose memory contains a code address. BuildIdOfCode
 * passes a CSearch through dl_iterate_phdr to SearchObject, which is called for one loaded object
 * after another. The first object with a PT_LOAD segment covering the address has its note
 * segments read by ReadBuildId, and the walk ends there, with or without an id.
 */
#include "platform/os/CodeIdentity.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <link.h>

namespace
{

struct CSearch
{
    std::uintptr_t at = 0;
    std::string id;
};

// The GNU build id among the notes of one note segment.
bool ReadBuildId(const char* notes, std::size_t size, std::size_t align, std::string& id)
{
    // Rounds up to the segment's alignment: with 4, a length of 5 takes 8 bytes.
    const auto padded = [align](std::size_t n) { return (n + align - 1) / align * align; };
    std::size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size)
    {
        ElfW(Nhdr) note;
        std::memcpy(&note, notes + at, sizeof note);
        const std::size_t name = at + sizeof note;
        const std::size_t desc = name + padded(note.n_namesz);
        const std::size_t next = desc + padded(note.n_descsz);
        // Checked before the name and descriptor are read, so that lengths running past the
        // segment are not followed.
        if (next > size || next <= at)
            return false;
        // The name length of 4 counts the terminating zero, which memcmp compares too.
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(notes + name, "GNU", 4) == 0 &&
            note.n_descsz > 0)
        {
            static const char kDigits[] = "0123456789abcdef";
            id.clear();
            for (std::size_t i = 0; i < note.n_descsz; ++i)
            {
                const auto b = static_cast<unsigned char>(notes[desc + i]);
                id += kDigits[b >> 4];
                id += kDigits[b & 15];
            }
            return true;
        }
        at = next;
    }
    return false;
}

int SearchObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto& search = *static_cast<CSearch*>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum && !holds; ++i)
    {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        const std::uintptr_t from = info->dlpi_addr + p.p_vaddr;
        // The lower bound is tested first because the unsigned difference would wrap for an
        // address below the segment.
        holds = p.p_type == PT_LOAD && search.at >= from && search.at - from < p.p_memsz;
    }
    // Zero lets dl_iterate_phdr go on to the next object; the 1 below stops it.
    if (!holds)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type == PT_NOTE && ReadBuildId(reinterpret_cast<const char*>(info->dlpi_addr + p.p_vaddr), p.p_memsz,
                                               p.p_align == 8 ? 8 : 4, search.id))
            break;
    }
    return 1;
}

} // namespace

std::string BuildIdOfCode(const void* code)
{
    CSearch search;
    search.at = reinterpret_cast<std::uintptr_t>(code);
    ::dl_iterate_phdr(SearchObject, &search);
    return search.id;
}
