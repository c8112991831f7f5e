#include "results/ResultsFileTemplate.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Codepage.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbException.h"
#include "platform/db/SqliteImage.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/CodeIdentity.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace
{

struct CTemplatePlan
{
    std::vector<CString> statements;
    std::vector<CSqliteCatalogueEntry> catalogue; // what the image's catalogue holds, in order
    std::vector<CSqliteCatalogueEntry> views;     // the views set aside, in order
    std::vector<const CResultsTableDef*> tables;
    bool keyIndexes = false;
    std::vector<CSqliteImageRows> rows;               // the rows of its code tables
    std::vector<CResultsFileImageFilledTable> filled; // those tables, as the image holds them
};

bool SameName(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

std::mutex& ViewsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<std::vector<CResultsFileView>()>& ViewsSource()
{
    static std::function<std::vector<CResultsFileView>()> views;
    return views;
}

std::function<std::string()>& ViewsKeySource()
{
    static std::function<std::string()> key;
    return key;
}

} // namespace

std::vector<COpenResultsTable::Column> TemplateColumns(const CResultsTableDef& def, bool alternate)
{
    std::vector<COpenResultsTable::Column> columns;
    for (const CResultsColumnDef& c : def.columns)
    {
        const CString name = alternate ? "QR_" + CString(c.name) : CString(c.name);
        bool seen = false;
        for (const COpenResultsTable::Column& earlier : columns)
            seen = seen || SameName(earlier.name, name);
        if (!seen)
            columns.push_back({name, c.kind, c.kind == ResultsColumnKind::Text ? c.size : 0});
    }
    return columns;
}

bool KeyIndexesWanted(const CModelSettingValues& settings)
{
    return settings.m_CreateIndexes.GetValue() != 0 && settings.IsAccessOutput();
}

namespace
{

// PrSpreadsheetTables as its writer declares it in the results file.
const CResultsTableDef& SpreadsheetTablesTable()
{
    constexpr ResultsColumnKind kText = ResultsColumnKind::Text;
    static const CResultsTableDef table{"PrSpreadsheetTables",
                                        "",
                                        true,
                                        {{"SolutionID", ResultsColumnKind::Long, 0},
                                         {"ModelID", ResultsColumnKind::Long, 0},
                                         {"TableName", kText, 8},
                                         {"Workbook", kText, 254},
                                         {"Sheet", kText, 254},
                                         {"Enabled", ResultsColumnKind::Short, 0}},
                                        {}};
    return table;
}

// The report views over the tables the image holds, as the export makes
// them: every view the export would make over any of them.
void AddViews(CTemplatePlan& plan, const std::vector<const CResultsTableDef*>& tables)
{
    const CDbDialect dialect(CDbDialect::dialectSqlite);
    std::function<std::vector<CResultsFileView>()> source;
    {
        const std::lock_guard<std::mutex> lock(ViewsMutex());
        source = ViewsSource();
    }
    if (!source)
        return;
    for (const CResultsFileView& v : source())
    {
        bool over = v.sourceTable.IsEmpty();
        for (const CResultsTableDef* t : tables)
            over = over || v.sourceTable == t->name;
        if (!over)
            continue;
        plan.statements.push_back("CREATE VIEW " + dialect.QuoteIdentifier(v.name) + " AS " + v.sql);
        plan.views.push_back({"view", v.name, plan.statements.back()});
    }
}

// The results tables of these settings, in the image's order: the tables a
// run's first case writes before the solution's come first, then the
// solution's: a new file's first case then makes no table of its own, so
// that no statement it prepared is prepared again after a change of the
// file's catalogue. Last the run's table sources, which the first case
// writes before the solution's tables when its writer is there (a file
// committed without them drops the table, as any of the image's first-case
// tables no writer took).
std::vector<const CResultsTableDef*> WantedTables(const CModelSettingValues& s)
{
    std::vector<const CResultsTableDef*> wanted;
    const auto add = [&](const CResultsTableDef& def)
    {
        // A table without columns is not made.
        if (!def.columns.empty() && IsResultsTableWanted(def, s))
            wanted.push_back(&def);
    };
    for (const CResultsTableDef& def : GetResultsReferenceTables())
        add(def);
    for (const CResultsTableDef& def : GetResultsSchema())
        add(def);
    add(SpreadsheetTablesTable());
    return wanted;
}

// The code tables the image holds with their rows, as their writer would
// store them at a run's first case: where the settings have the results
// tables declared under their own names (no QR_ names, no SQL Server
// output) and the image's table has the columns the writer declares.
CResultsImageCodeTables& CodeTablesSource()
{
    static CResultsImageCodeTables source;
    return source;
}

void PlanFilledTables(const CModelSettingValues& s, const std::vector<const CResultsTableDef*>& tables,
                      std::vector<CSqliteImageRows>* rows, std::vector<CResultsFileImageFilledTable>& filled)
{
    filled.clear();
    CResultsImageCodeTables source;
    {
        const std::lock_guard<std::mutex> lock(ViewsMutex());
        source = CodeTablesSource();
    }
    if (!source.sourceKey || !source.tables || !ResultsFileTablesDeclared(s) ||
        s.m_AlternateDatabaseCols.GetValue() != 0 || s.NamesSqlServerOutput())
        return;
    const std::uint64_t key = source.sourceKey(s);
    for (CResultsImageCodeTable& code : source.tables(s, rows != nullptr))
    {
        const auto def = std::find_if(tables.begin(), tables.end(),
                                      [&](const CResultsTableDef* d) { return SameName(d->name, code.name); });
        if (def == tables.end() || key == 0)
            continue;
        std::vector<COpenResultsTable::Column> columns = TemplateColumns(**def, false);
        const bool same = columns.size() == code.columns.size() &&
                          std::equal(columns.begin(), columns.end(), code.columns.begin(),
                                     [](const COpenResultsTable::Column& a, const COpenResultsTable::Column& b)
                                     { return a.name == b.name && a.kind == b.kind && a.size == b.size; });
        if (!same)
            continue;
        if (rows)
        {
            CSqliteImageRows& r = rows->emplace_back();
            r.table = (*def)->name;
            for (const COpenResultsTable::Column& c : columns)
                r.columns.push_back(c.name);
            r.rows = std::move(code.rows);
        }
        filled.push_back({(*def)->name, std::move(columns), key});
    }
}

// The statements the results tables of these settings are made with, the
// same texts the results writer would execute table by table, and the
// report views over them as the export makes them.
CTemplatePlan PlanTemplate(const CModelSettingValues& s)
{
    CTemplatePlan plan;
    const CDbDialect dialect(CDbDialect::dialectSqlite);
    const bool alternate = s.m_AlternateDatabaseCols.GetValue() != 0;
    const bool indexes = KeyIndexesWanted(s);
    plan.keyIndexes = indexes;
    const auto field = [&](const CString& name) { return alternate ? "QR_" + name : name; };
    // The views come before the run's table sources: where the first case
    // made such a table, it stood there in the catalogue.
    bool viewsAdded = false;
    const std::vector<const CResultsTableDef*> tables = WantedTables(s);
    for (const CResultsTableDef* wanted : tables)
    {
        const CResultsTableDef& def = *wanted;
        if (&def == &SpreadsheetTablesTable())
        {
            AddViews(plan, tables);
            viewsAdded = true;
        }
        const CString name = def.name;
        CDbTableDefInfo table;
        table.m_strName = name;
        for (const COpenResultsTable::Column& c : TemplateColumns(def, alternate))
            table.m_columns.push_back(ResultsColumnInfo(c.name, c.kind, c.size));
        plan.statements.push_back(dialect.CreateTableStatement(table));
        plan.catalogue.push_back({"table", name, plan.statements.back()});
        plan.tables.push_back(&def);
        if (!indexes)
            continue;
        std::vector<CString> keys;
        GetTableKeyColumns(name, keys);
        bool complete = !keys.empty();
        for (CString& k : keys)
        {
            k = field(k);
            bool found = false;
            for (const CDbColumnInfo& c : table.m_columns)
                found = found || SameName(c.m_strName, k);
            complete = complete && found;
        }
        if (!complete)
            continue;
        CDbIndexInfo index;
        index.m_fields = keys;
        CString indexName = name + " key";
        for (const CSqliteCatalogueEntry& e : plan.catalogue)
            if (e.type == "table" && SameName(e.name, indexName))
                indexName += " index";
        plan.statements.push_back(dialect.CreateIndexStatement(name, indexName, index));
        plan.catalogue.push_back({"index", indexName, plan.statements.back()});
    }
    if (!viewsAdded)
        AddViews(plan, tables);
    PlanFilledTables(s, plan.tables, &plan.rows, plan.filled);
    return plan;
}

std::uint64_t PlanKey(const CTemplatePlan& plan)
{
    // FNV-1a over the statements (and the image's form).
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&](const char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    };
    static const char kForm[] = "results tables, form 5 (views set aside, code tables' rows)\n";
    add(kForm, sizeof kForm - 1);
    for (const CString& sql : plan.statements)
    {
        add(sql.GetString(), static_cast<std::size_t>(sql.GetLength()));
        add("\n", 1);
    }
    // The rows themselves: the same statements with another build's texts
    // in its code tables make another image.
    for (const CSqliteImageRows& t : plan.rows)
    {
        const std::uint64_t rows = ImageRowsKey(t.rows);
        add(t.table.GetString(), static_cast<std::size_t>(t.table.GetLength()));
        add(reinterpret_cast<const char*>(&rows), sizeof rows);
    }
    return h;
}

bool SameCatalogue(const std::vector<CSqliteCatalogueEntry>& a, const std::vector<CSqliteCatalogueEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].name != b[i].name || a[i].sql != b[i].sql)
            return false;
    return true;
}

// The views the image set aside are the plan's, each as its statement made it.
bool SameViews(const std::vector<CSqliteCatalogueRow>& rows, const std::vector<CSqliteCatalogueEntry>& views)
{
    if (rows.size() != views.size())
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto utf8 = [](const CString& text)
        { return Cp1252ToUtf8(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength()))); };
        if (rows[i].type != "view" || rows[i].name != utf8(views[i].name) || rows[i].sql != utf8(views[i].sql))
            return false;
    }
    return true;
}

// The kept file holds after the image's pages the views' entries, then
// zeros up to a whole number of 512 bytes, then its last 16: a mark and the
// image's size.
constexpr char kViewsMark[8] = {'v', 'i', 'e', 'w', 's', ' ', '1', '\n'};
constexpr std::size_t kFooterSize = 16;

std::string ViewsBlock(const std::vector<CSqliteCatalogueRow>& views, std::size_t imageSize)
{
    std::string block;
    const auto number = [&block](std::uint64_t value)
    {
        char bytes[8];
        std::memcpy(bytes, &value, sizeof bytes);
        block.append(bytes, sizeof bytes);
    };
    const auto text = [&](const std::string& t)
    {
        number(t.size());
        block += t;
    };
    number(views.size());
    for (const CSqliteCatalogueRow& row : views)
    {
        number(static_cast<std::uint64_t>(row.rowid));
        number(static_cast<std::uint64_t>(row.rootPage));
        text(row.type);
        text(row.name);
        text(row.tableName);
        text(row.sql);
    }
    const std::size_t used = imageSize + block.size() + kFooterSize;
    block.append((512 - used % 512) % 512, '\0');
    block.append(kViewsMark, sizeof kViewsMark);
    number(imageSize);
    return block;
}

// The image's size and its views, read from the kept file of `size` bytes
// (its check holds); false when they cannot be.
bool ReadViewsBlock(int fd, std::size_t size, std::size_t& imageSize, std::vector<CSqliteCatalogueRow>& views)
{
    char footer[kFooterSize];
    if (size < 512 + kFooterSize ||
        ::pread(fd, footer, sizeof footer, static_cast<off_t>(size - kFooterSize)) !=
            static_cast<ssize_t>(kFooterSize) ||
        std::memcmp(footer, kViewsMark, sizeof kViewsMark) != 0)
        return false;
    std::uint64_t at = 0;
    std::memcpy(&at, footer + 8, 8);
    if (at < 512 || at % 512 != 0 || at > size - kFooterSize)
        return false;
    std::string block(size - kFooterSize - at, '\0');
    std::size_t done = 0;
    while (done < block.size())
    {
        const ssize_t n = ::pread(fd, block.data() + done, block.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    std::size_t from = 0;
    const auto number = [&](std::uint64_t& value)
    {
        if (block.size() - from < 8)
            return false;
        std::memcpy(&value, block.data() + from, 8);
        from += 8;
        return true;
    };
    const auto text = [&](std::string& t)
    {
        std::uint64_t n = 0;
        if (!number(n) || block.size() - from < n)
            return false;
        t.assign(block, from, n);
        from += n;
        return true;
    };
    std::uint64_t count = 0;
    if (!number(count) || count > block.size())
        return false;
    views.clear();
    views.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        CSqliteCatalogueRow row;
        std::uint64_t rowid = 0;
        std::uint64_t root = 0;
        if (!number(rowid) || !number(root) || !text(row.type) || !text(row.name) || !text(row.tableName) ||
            !text(row.sql))
            return false;
        row.rowid = static_cast<long long>(rowid);
        row.rootPage = static_cast<long long>(root);
        views.push_back(std::move(row));
    }
    imageSize = at;
    return true;
}

// The kept file, opened for reading: a regular file of this user (never
// through a link), of a size an image of the results tables can have; -1
// for anything else.
int OpenKeptFile(const std::string& path, std::size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size >= 512 &&
        st.st_size % 512 == 0 && st.st_size <= 64 * 1024 * 1024)
    {
        size = static_cast<std::size_t>(st.st_size);
        return fd;
    }
    ::close(fd);
    return -1;
}

std::string ImageName(std::uint64_t key)
{
    char name[64];
    std::snprintf(name, sizeof name, "/results-tables-%016llx.db", static_cast<unsigned long long>(key));
    return name;
}

// The file that names the image a run's settings take, by the key of what
// the image's statements are made from.
std::string PlanPointerName(std::uint64_t inputs)
{
    char name[64];
    std::snprintf(name, sizeof name, "/results-plan-%016llx", static_cast<unsigned long long>(inputs));
    return name;
}

// The kept file carries a check of its bytes where the database's header
// keeps the user version and the incremental-vacuum flag (offsets 60 to 67,
// zero in the image itself): a file cut short, changed or made for other tables
// fails it and is made again. The image is checked whole as it is made
// (empty, its catalogue the plan's) before it is kept.
constexpr std::size_t kCheckAt = 60;

// The check of an image's bytes, taken as if bytes 60 to 67 were zero. The
// bytes go by blocks of 64: a block of zeros (most of an image of empty
// tables) counts once, any other word by word.
std::uint64_t ImageCheck(std::uint64_t key, const char* data, std::size_t size)
{
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h = 14695981039346656037ull ^ key;
    const auto mix = [&h](std::uint64_t word)
    {
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    };
    const auto block = [&mix](const char* at)
    {
        std::uint64_t w[8];
        std::memcpy(w, at, sizeof w);
        const bool zeros = ((w[0] | w[1]) | (w[2] | w[3])) == 0 && ((w[4] | w[5]) | (w[6] | w[7])) == 0;
        if (zeros)
        {
            mix(0x9e3779b97f4a7c15ull);
            return;
        }
        for (std::uint64_t word : w)
            mix(word);
    };
    char head[128] = {};
    const std::size_t headSize = std::min(size, sizeof head);
    std::memcpy(head, data, headSize);
    if (headSize >= kCheckAt + 8)
        std::memset(head + kCheckAt, 0, 8);
    std::size_t i = 0;
    for (; i + 64 <= headSize; i += 64)
        block(head + i);
    if (i == sizeof head)
        for (; i + 64 <= size; i += 64)
            block(data + i);
    for (; i < size; ++i)
        h = (h ^ static_cast<unsigned char>(i < sizeof head ? head[i] : data[i])) * kPrime;
    return h;
}

bool BytesCheck(const char* bytes, std::size_t size, std::uint64_t key)
{
    std::uint64_t kept;
    std::memcpy(&kept, bytes + kCheckAt, 8);
    return kept == ImageCheck(key, bytes, size);
}

// The kept file's check holds for the image of `key`: its bytes are read
// through a mapping of the file, never copied (read into the program where
// its file system maps no file).
bool KeptFileChecks(int fd, std::size_t size, std::uint64_t key)
{
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED)
    {
        const bool ok = BytesCheck(static_cast<const char*>(map), size, key);
        ::munmap(map, size);
        return ok;
    }
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return BytesCheck(bytes.data(), size, key);
}

std::string WithCheck(std::uint64_t key, std::string bytes)
{
    const std::uint64_t check = ImageCheck(key, bytes.data(), bytes.size());
    std::memcpy(bytes.data() + kCheckAt, &check, 8);
    return bytes;
}

// The image kept at `path` for `key`, held open, when its check holds.
std::shared_ptr<const CResultsFileImage> LoadKept(const std::string& path, std::uint64_t key,
                                                  const std::vector<const CResultsTableDef*>& tables, bool keyIndexes,
                                                  const std::string& viewsKey,
                                                  const std::vector<CResultsFileImageFilledTable>& filled)
{
    std::size_t size = 0;
    const int fd = path.empty() ? -1 : OpenKeptFile(path, size);
    if (fd < 0)
        return nullptr;
    auto image = std::make_shared<CResultsFileImage>();
    std::size_t imageSize = 0;
    if (!KeptFileChecks(fd, size, key) || !ReadViewsBlock(fd, size, imageSize, image->views))
    {
        ::close(fd);
        return nullptr;
    }
    image->tables = tables;
    image->keyIndexes = keyIndexes;
    image->viewsKey = viewsKey;
    image->keptFile = fd;
    image->keptSize = imageSize;
    image->filled = filled;
    return image;
}

std::shared_ptr<const CResultsFileImage> LoadOrMake(const CTemplatePlan& plan, std::uint64_t key,
                                                    const std::string& folder, const std::string& path,
                                                    const std::string& viewsKey)
{
    if (auto kept = LoadKept(path, key, plan.tables, plan.keyIndexes, viewsKey, plan.filled))
        return kept;
    // Missing, damaged or not these tables: made again, and kept for the
    // next runs when the folder can be written (else for this process only).
    auto image = std::make_shared<CResultsFileImage>();
    image->tables = plan.tables;
    image->keyIndexes = plan.keyIndexes;
    image->viewsKey = viewsKey;
    image->filled = plan.filled;
    CString why;
    std::vector<CSqliteCatalogueEntry> catalogue;
    image->bytes = MakeSqliteImage(plan.statements, plan.rows, catalogue, image->views, why);
    if (image->bytes.size() < 512 || !SameCatalogue(catalogue, plan.catalogue) || !SameViews(image->views, plan.views))
        return nullptr;
    std::memset(image->bytes.data() + kCheckAt, 0, 8);
    std::string error;
    if (!path.empty() && MakePrivateFolder(folder))
        (void)WriteFileAtomically(path, WithCheck(key, image->bytes + ViewsBlock(image->views, image->bytes.size())),
                                  error, 0600);
    return image;
}

// The key of what the image's statements are made from: the code that makes
// them (its build), the views the views' source gives, and the settings
// they depend on (the tables wanted, their columns' names, their key
// indexes). Zero when the code or the views cannot be named.
std::uint64_t InputsKey(const std::string& code, const std::string& views, bool alternate, bool keyIndexes,
                        const std::vector<const CResultsTableDef*>& tables,
                        const std::vector<CResultsFileImageFilledTable>& filled)
{
    if (code.empty() || views.empty())
        return 0;
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&](std::string_view text)
    {
        for (char c : text)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        h = (h ^ '\n') * 1099511628211ull;
    };
    add("results tables' statements, form 5");
    add(code);
    add(views);
    add(alternate ? "alternate" : "declared");
    add(keyIndexes ? "key indexes" : "no indexes");
    for (const CResultsTableDef* def : tables)
        add(def->name);
    for (const CResultsFileImageFilledTable& t : filled)
    {
        add(t.name.str());
        add(std::string_view(reinterpret_cast<const char*>(&t.sourceKey), sizeof t.sourceKey));
    }
    return h == 0 ? 1 : h;
}

// The plan key a run's pointer file names; false when there is none (or it
// is not one this program wrote).
bool ReadPlanPointer(const std::string& path, std::uint64_t& key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    char text[32] = {};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n != 17 || text[16] != '\n')
        return false;
    std::uint64_t value = 0;
    for (int i = 0; i < 16; ++i)
    {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    key = value;
    return true;
}

// The code that makes the image's statements.
const std::string& TemplateCodeIdentity()
{
    static const std::string id = BuildIdOfCode(reinterpret_cast<const void*>(&PlanTemplate));
    return id;
}

// A kept image's bytes go to the new file by the system from the kept file;
// where it cannot copy between those files, through a buffer of the program.
bool CopyKeptFile(int from, int to, std::size_t size)
{
    loff_t in = 100;
    loff_t out = 100;
    while (static_cast<std::size_t>(in) < size)
    {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size - static_cast<std::size_t>(in), 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM &&
                       errno != EBADF))
            return false;
        std::vector<char> buffer(64 * 1024);
        while (static_cast<std::size_t>(in) < size)
        {
            const std::size_t want = std::min(buffer.size(), size - static_cast<std::size_t>(in));
            const ssize_t got = ::pread(from, buffer.data(), want, in);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            std::size_t put = 0;
            while (put < static_cast<std::size_t>(got))
            {
                const ssize_t w = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got) - put,
                                           in + static_cast<loff_t>(put));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return false;
                put += static_cast<std::size_t>(w);
            }
            in += got;
        }
    }
    return true;
}

// Writes bytes held by the program. Marked for the write-ahead log's mode,
// the file's two version bytes (18 and 19 of its header) are 2: written in
// their place from a piece of their own, so that the image (about a
// megabyte) is not copied to change them.
bool WriteImageBytes(int fd, const std::string& bytes, bool writeAhead)
{
    static const char kWriteAheadVersions[2] = {2, 2};
    const bool marked = writeAhead && bytes.size() >= 100;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        iovec pieces[3];
        int count = 0;
        const auto add = [&](const char* data, std::size_t from, std::size_t to)
        {
            if (done < to)
            {
                const std::size_t at = std::max(done, from);
                pieces[count++] = {const_cast<char*>(data + (at - from)), to - at};
            }
        };
        if (marked)
        {
            add(bytes.data(), 0, 18);
            add(kWriteAheadVersions, 18, 20);
            add(bytes.data() + 20, 20, bytes.size());
        }
        else
            add(bytes.data(), 0, bytes.size());
        const ssize_t n = ::writev(fd, pieces, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::uint64_t ImageRowsKey(const std::vector<std::vector<CDbValue>>& rows)
{
    // FNV-1a over each value's kind and its bits or bytes, rows and values
    // closed by marks of their own.
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&](const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const std::vector<CDbValue>& row : rows)
    {
        for (const CDbValue& v : row)
        {
            const unsigned char kind = static_cast<unsigned char>(v.GetKind());
            add(&kind, 1);
            switch (v.GetKind())
            {
            case CDbValue::kindNull: break;
            case CDbValue::kindBool:
            case CDbValue::kindInt:
            {
                const long long n = v.AsInt();
                add(&n, sizeof n);
                break;
            }
            case CDbValue::kindDouble:
            {
                const double d = v.AsDouble();
                add(&d, sizeof d);
                break;
            }
            case CDbValue::kindText:
            case CDbValue::kindDate:
            {
                const CString text = v.GetKind() == CDbValue::kindText ? v.TextRef() : v.AsText();
                const std::size_t n = static_cast<std::size_t>(text.GetLength());
                add(&n, sizeof n);
                add(text.GetString(), n);
                break;
            }
            case CDbValue::kindBinary:
            {
                const std::size_t n = v.AsBinary().size();
                add(&n, sizeof n);
                add(v.AsBinary().data(), n);
                break;
            }
            }
        }
        add("\n", 1);
    }
    return h;
}

CResultsFileImage::~CResultsFileImage()
{
    if (keptFile >= 0)
        ::close(keptFile);
}

bool WriteResultsFileImage(int fd, const CResultsFileImage& image, bool writeAhead)
{
    bool ok;
    if (image.keptFile < 0)
        ok = WriteImageBytes(fd, image.bytes, writeAhead);
    else
    {
        // The header comes last, from the program: the check taken out and
        // the version bytes set. Until it is written the file is no database.
        char head[100];
        ok = ::pread(image.keptFile, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
             CopyKeptFile(image.keptFile, fd, image.keptSize);
        if (ok)
        {
            std::memset(head + kCheckAt, 0, 8);
            if (writeAhead)
                head[18] = head[19] = 2;
            ok = ::pwrite(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
        }
    }
    if (!ok)
        (void)::ftruncate(fd, 0);
    return ok;
}

void SetResultsImageCodeTables(CResultsImageCodeTables source)
{
    const std::lock_guard<std::mutex> lock(ViewsMutex());
    CodeTablesSource() = std::move(source);
}

void SetResultsFileViews(std::function<std::vector<CResultsFileView>()> views, std::function<std::string()> viewsKey)
{
    const std::lock_guard<std::mutex> lock(ViewsMutex());
    ViewsSource() = std::move(views);
    ViewsKeySource() = std::move(viewsKey);
}

// Makes the folder and the folders above it that are missing, for this user only.
bool MakePrivateFolder(const std::string& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakePrivateFolder(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string ResultsTemplateFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/quor";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/quor";
    return {};
}

std::shared_ptr<const CResultsFileImage> GetResultsFileImage(const CModelSettingValues& settings)
{
    const std::vector<const CResultsTableDef*> tables = WantedTables(settings);
    if (tables.empty())
        return nullptr;
    const bool keyIndexes = KeyIndexesWanted(settings);
    const std::string folder = ResultsTemplateFolder();
    std::string views;
    {
        const std::lock_guard<std::mutex> lock(ViewsMutex());
        if (ViewsKeySource())
            views = ViewsKeySource()();
    }
    // The code tables' rows the image would hold: they name the image the
    // pointer file names.
    std::vector<CResultsFileImageFilledTable> filled;
    if (!folder.empty())
        PlanFilledTables(settings, tables, nullptr, filled);
    const std::uint64_t inputs =
        folder.empty() ? 0
                       : InputsKey(TemplateCodeIdentity(), views, settings.m_AlternateDatabaseCols.GetValue() != 0,
                                   keyIndexes, tables, filled);
    const std::string pointer = inputs == 0 ? std::string() : folder + PlanPointerName(inputs);
    // Kept by the file it was read from (or by its name alone without a
    // folder), and by the pointer that named it.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const CResultsFileImage>> images;
    if (!pointer.empty())
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = images.find(pointer); it != images.end())
            return it->second;
        // The image these settings took before, named by the pointer file
        // and found whole: the statements are not made.
        std::uint64_t key = 0;
        if (ReadPlanPointer(pointer, key))
        {
            const std::string path = folder + ImageName(key);
            auto it = images.find(path);
            std::shared_ptr<const CResultsFileImage> image =
                it != images.end() ? it->second : LoadKept(path, key, tables, keyIndexes, views, filled);
            if (image)
            {
                images[path] = image;
                images[pointer] = image;
                return image;
            }
        }
    }
    CTemplatePlan plan;
    try
    {
        plan = PlanTemplate(settings);
    }
    catch (CDbException* e)
    {
        e->Delete();
        return nullptr;
    }
    const std::uint64_t key = PlanKey(plan);
    const std::string name = ImageName(key);
    const std::string path = folder.empty() ? std::string() : folder + name;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = images.find(path.empty() ? name : path);
    std::shared_ptr<const CResultsFileImage> image =
        it != images.end() ? it->second : LoadOrMake(plan, key, folder, path, views);
    images[path.empty() ? name : path] = image;
    if (image && !pointer.empty())
    {
        images[pointer] = image;
        char text[32];
        std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(key));
        std::string error;
        if (MakePrivateFolder(folder))
            (void)WriteFileAtomically(pointer, text, error, 0600);
    }
    return image;
}
