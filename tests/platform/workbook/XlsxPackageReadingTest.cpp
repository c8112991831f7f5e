// The reader takes a package of the plain form apart itself and leaves any
// other to libzip: either way a workbook reads the same, parts, cells and
// errors alike.
#include "platform/workbook/XlsxReader.h"

#include "platform/workbook/SheetCells.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using Reading = CXlsxReader::PackageReading;

Bytes ReadBytes(const std::string& name)
{
    std::ifstream in(testsupport::TestDataDir() / "workbook" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a reading tells: the opening's status and message, the sheets,
// and each sheet's status, message and cells.
std::string Answer(const Bytes& bytes, Reading reading, bool* itself = nullptr)
{
    CXlsxReader reader(reading);
    CString message;
    std::vector<CString> warnings;
    std::ostringstream out;
    Bytes copy = bytes;
    const WorkbookStatus status = reader.Open(std::move(copy), message, warnings);
    if (itself)
        *itself = reader.ReadsPackageItself();
    out << "open " << static_cast<int>(status) << " " << message.GetString() << "\n";
    for (const CString& w : warnings)
        out << "warning " << w.GetString() << "\n";
    if (status != WorkbookStatus::Ok)
        return out.str();
    out << "1904 " << reader.IsDate1904() << " bytes " << reader.GetSheetBytes() << "\n";
    const std::vector<CString> names = reader.GetSheetNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        CSheetCells sheet("book.xlsx", names[i]);
        std::vector<CString> sheetWarnings;
        const CWorkbookSource::SheetResult result = reader.ReadSheet(static_cast<int>(i), sheet, sheetWarnings);
        out << "sheet " << names[i].GetString() << " " << static_cast<int>(result.status) << " "
            << result.message.GetString() << "\n";
        for (const CString& w : sheetWarnings)
            out << "warning " << w.GetString() << "\n";
        if (result.status != WorkbookStatus::Ok)
            continue;
        for (const CWorkbookCell& c : sheet.GetCells())
            out << c.m_nRow << "," << c.m_nColumn << " " << static_cast<int>(c.m_type) << " " << c.m_dValue << " "
                << c.m_strText.GetString() << " " << sheet.GetFormula(c.m_nRow, c.m_nColumn).GetString() << "\n";
    }
    return out.str();
}

// Where two answers part (empty when they are the same): a failing
// comparison shows the line, not the whole answer.
std::string Difference(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return "";
    const size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "\n  " + a.substr(line, a.find('\n', at) - line) + "\n  " + b.substr(line, b.find('\n', at) - line);
}

// The parts of `bytes` (read by libzip) zipped anew by libzip, each with the
// method `method` gives for its name (-1 for libzip's default).
template <class Method>
Bytes Repack(const Bytes& bytes, Method method)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* in = zip_open_from_source(src, ZIP_RDONLY, &error);
    EXPECT_NE(in, nullptr);
    const testsupport::TempFolder folder("xlsx");
    const std::string path = folder / "book.xlsx";
    int code = 0;
    zip_t* out = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(out, nullptr);
    std::vector<std::string> texts(static_cast<size_t>(zip_get_num_entries(in, 0)));
    for (zip_uint64_t i = 0; i < texts.size(); ++i)
    {
        zip_stat_t st;
        zip_stat_index(in, i, 0, &st);
        texts[i].resize(st.size);
        zip_file_t* f = zip_fopen_index(in, i, 0);
        EXPECT_EQ(zip_fread(f, texts[i].data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        const zip_int64_t at =
            zip_file_add(out, st.name, zip_source_buffer(out, texts[i].data(), texts[i].size(), 0), 0);
        EXPECT_GE(at, 0);
        if (const int m = method(std::string(st.name)); m >= 0)
        {
            EXPECT_EQ(zip_set_file_compression(out, static_cast<zip_uint64_t>(at), m, 0), 0);
        }
    }
    EXPECT_EQ(zip_close(out), 0);
    zip_close(in);
    zip_error_fini(&error);
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Sheets stored, the rest deflated.
Bytes StoredSheets()
{
    return Repack(ReadBytes("lo-master.xlsx"),
                  [](const std::string& name) { return name.find("worksheets/") != std::string::npos ? 0 : 8; });
}

// Packages of the plain form: LibreOffice's (sizes in data descriptors,
// names flagged UTF-8), the zip tool's (extra fields of times), libzip's
// with stored and deflated parts. Each is taken apart by the reader itself
// and reads as libzip's road reads it.
TEST(XlsxPackageReading, PlainPackagesAreTakenApartHereAndReadAsByTheLibrary)
{
    const struct
    {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"LibreOffice", ReadBytes("lo-master.xlsx")},
        {"LibreOffice-1904", ReadBytes("lo-master1904.xlsx")},
        {"zip-tool", ReadBytes("gn-master.xlsx")},
        {"stored-sheets", StoredSheets()},
    };
    for (const auto& c : cases)
    {
        bool itself = false, libraryItself = true;
        const std::string here = Answer(c.bytes, Reading::ItselfWherePlain, &itself);
        const std::string library = Answer(c.bytes, Reading::ByLibrary, &libraryItself);
        EXPECT_TRUE(itself) << c.label;
        EXPECT_FALSE(libraryItself) << c.label;
        EXPECT_EQ(Difference(here, library), "") << c.label;
        EXPECT_NE(here.find("\nsheet "), std::string::npos) << c.label;
        EXPECT_EQ(here.find("damaged"), std::string::npos) << c.label << "\n" << here;
    }
}

// Packages of other forms are left to libzip and read as it reads them: a
// comment, a part compressed by another method, a name outside printable
// ASCII, and a flag the reader does not take (encryption).
TEST(XlsxPackageReading, OtherPackagesAreLeftToTheLibrary)
{
    Bytes encrypted = ReadBytes("lo-master.xlsx");
    // The flags of the first part, in its local header and its directory entry.
    const auto at = [&](const char* magic)
    {
        const auto it = std::search(encrypted.begin(), encrypted.end(), magic, magic + 4);
        return static_cast<size_t>(it - encrypted.begin());
    };
    encrypted[at("PK\x03\x04") + 6] |= 1;
    encrypted[at("PK\x01\x02") + 8] |= 1;
    Bytes comment = ReadBytes("lo-master.xlsx");
    const std::string text = "made for a test";
    comment[comment.size() - 2] = static_cast<unsigned char>(text.size());
    comment.insert(comment.end(), text.begin(), text.end());
    Bytes otherName = ReadBytes("gn-master.xlsx");
    const std::string plain = "xl/worksheets/sheet1.xml";
    for (size_t i = 0; i + plain.size() <= otherName.size(); ++i)
        if (std::memcmp(&otherName[i], plain.data(), plain.size()) == 0)
            otherName[i + 3] = static_cast<unsigned char>('\xE9'); // the first sheet's part goes missing
    const struct
    {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"comment", comment},
        {"bzip2", Repack(ReadBytes("lo-master.xlsx"),
                         [](const std::string& name) { return name.find("sheet1") != std::string::npos ? 12 : -1; })},
        {"name", otherName},
        {"encrypted", encrypted},
    };
    for (const auto& c : cases)
    {
        bool itself = true;
        const std::string here = Answer(c.bytes, Reading::ItselfWherePlain, &itself);
        EXPECT_FALSE(itself) << c.label;
        EXPECT_EQ(Difference(here, Answer(c.bytes, Reading::ByLibrary)), "") << c.label;
    }
}

// Cut and scrambled packages read the same both ways, to the message:
// those the reader takes apart itself (a scrambled part's bytes, sizes or
// CRC) and those it leaves to libzip (a scrambled directory or header).
TEST(XlsxPackageReading, DamagedPackagesReadAsByTheLibrary)
{
    for (const char* name : {"lo-master.xlsx", "gn-master.xlsx", "stored"})
    {
        const Bytes original = std::strcmp(name, "stored") == 0 ? StoredSheets() : ReadBytes(name);
        std::vector<Bytes> variants;
        for (size_t cut = 1; cut < 40; ++cut)
            variants.emplace_back(original.begin(),
                                  original.begin() + static_cast<std::ptrdiff_t>(original.size() * cut / 40));
        variants.emplace_back(original.begin(), original.end() - 1);
        uint32_t seed = 4321;
        for (int n = 0; n < 150; ++n)
        {
            Bytes v = original;
            for (int k = 0; k < 1 + n % 3; ++k)
            {
                seed = seed * 1103515245u + 12345u;
                v[(seed >> 8) % v.size()] ^= static_cast<unsigned char>(1u << (seed % 8));
            }
            variants.push_back(std::move(v));
        }
        int takenHere = 0, damagedHere = 0;
        for (const Bytes& v : variants)
        {
            bool itself = false;
            const std::string here = Answer(v, Reading::ItselfWherePlain, &itself);
            ASSERT_EQ(Difference(here, Answer(v, Reading::ByLibrary)), "") << name;
            takenHere += itself;
            damagedHere += itself && here.find("damaged") != std::string::npos;
        }
        EXPECT_GT(damagedHere, 10) << name;
        EXPECT_LT(takenHere, static_cast<int>(variants.size())) << name;
    }
    // And the packages the fuzzer kept.
    int kept = 0;
    for (const auto& file : std::filesystem::directory_iterator(testsupport::TestDataDir() / "workbook/fuzz/xlsx"))
    {
        std::ifstream in(file.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Difference(Answer(bytes, Reading::ItselfWherePlain), Answer(bytes, Reading::ByLibrary)), "")
            << file.path();
        ++kept;
    }
    EXPECT_GT(kept, 0);
}

// Reading a plain package needs no ZIP library: a process that reads the
// model's workbooks and writes its reports never loads it.
TEST(XlsxPackageReading, PlainPackagesAreReadWithoutLoadingTheLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts afresh, nothing loaded
    const auto loaded = []
    {
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        return text.find("libzip") != std::string::npos;
    };
    const auto read = [&loaded]
    {
        const std::string answer = Answer(ReadBytes("lo-master.xlsx"), Reading::ItselfWherePlain);
        std::exit(answer.find("\nsheet Data 0 \n") == std::string::npos ? 2 : loaded() ? 1 : 0);
    };
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(0), "");
}
} // namespace
