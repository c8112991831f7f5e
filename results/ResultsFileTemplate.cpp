#include "results/ResultsFileTemplate.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbException.h"
#include "platform/db/SqliteImage.h"
#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct CTemplatePlan
{
    std::vector<CString> statements;
    std::vector<CSqliteCatalogueEntry> catalogue; // what the image's catalogue holds, in order
    std::vector<const CResultsTableDef*> tables;
    bool keyIndexes = false;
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

// The report views over the plan's tables so far, as the export makes them.
void AddViews(CTemplatePlan& plan)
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
        for (const CResultsTableDef* t : plan.tables)
            over = over || v.sourceTable == t->name;
        if (!over)
            continue;
        plan.statements.push_back("CREATE VIEW " + dialect.QuoteIdentifier(v.name) + " AS " + v.sql);
        plan.catalogue.push_back({"view", v.name, plan.statements.back()});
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
    // The tables a run's first case writes before the solution's come
    // first, then the solution's: a new file's first case then makes no
    // table of its own, so that no statement it prepared is prepared again
    // after a change of the file's catalogue.
    std::vector<const CResultsTableDef*> wanted;
    for (const CResultsTableDef& def : GetResultsReferenceTables())
        wanted.push_back(&def);
    for (const CResultsTableDef& def : GetResultsSchema())
        wanted.push_back(&def);
    // The run's table sources, which the first case writes before the
    // solution's tables when its writer is there (a file committed without
    // them drops the table, as any of the image's first-case tables no writer
    // took). Their entries come last, after the views: where the first case
    // made the table, it stood there in the catalogue.
    const std::size_t sourcesAt = wanted.size();
    wanted.push_back(&SpreadsheetTablesTable());
    for (std::size_t at = 0; at < wanted.size(); ++at)
    {
        if (at == sourcesAt)
            AddViews(plan);
        const CResultsTableDef& def = *wanted[at];
        const CString name = def.name;
        if (!IsResultsTableWanted(def, s))
            continue;
        CDbTableDefInfo table;
        table.m_strName = name;
        for (const COpenResultsTable::Column& c : TemplateColumns(def, alternate))
            table.m_columns.push_back(ResultsColumnInfo(c.name, c.kind, c.size));
        if (table.m_columns.empty())
            continue;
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
    static const char kForm[] = "results tables, empty, form 2\n";
    add(kForm, sizeof kForm - 1);
    for (const CString& sql : plan.statements)
    {
        add(sql.GetString(), static_cast<std::size_t>(sql.GetLength()));
        add("\n", 1);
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

// The image file's bytes: a regular file of this user (never through a
// link), of a size an image of the results tables can have.
bool ReadImageFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size > 0 &&
              st.st_size <= 64 * 1024 * 1024;
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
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

std::string ImageName(std::uint64_t key)
{
    char name[64];
    std::snprintf(name, sizeof name, "/results-tables-%016llx.db", static_cast<unsigned long long>(key));
    return name;
}

// The kept file carries a check of its bytes where the database's header
// keeps the user version and the incremental-vacuum flag (offsets 60 to 67,
// zero in the image itself): a file cut short, changed or made for other tables
// fails it and is made again. The image is checked whole as it is made
// (empty, its catalogue the plan's) before it is kept.
constexpr std::size_t kCheckAt = 60;

std::uint64_t ImageCheck(std::uint64_t key, const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull ^ key;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

// The kept file's bytes back to the image, when its check holds.
bool TakeCheckedImage(std::uint64_t key, std::string& bytes)
{
    if (bytes.size() < 512 || bytes.size() % 512 != 0)
        return false;
    std::uint64_t kept;
    std::memcpy(&kept, bytes.data() + kCheckAt, 8);
    std::memset(bytes.data() + kCheckAt, 0, 8);
    return kept == ImageCheck(key, bytes);
}

std::string WithCheck(std::uint64_t key, std::string bytes)
{
    const std::uint64_t check = ImageCheck(key, bytes);
    std::memcpy(bytes.data() + kCheckAt, &check, 8);
    return bytes;
}

std::shared_ptr<const CResultsFileImage> LoadOrMake(const CTemplatePlan& plan, std::uint64_t key,
                                                    const std::string& folder, const std::string& path)
{
    auto image = std::make_shared<CResultsFileImage>();
    image->tables = plan.tables;
    image->keyIndexes = plan.keyIndexes;
    if (!path.empty() && ReadImageFile(path, image->bytes) && TakeCheckedImage(key, image->bytes))
        return image;
    // Missing, damaged or not these tables: made again, and kept for the
    // next runs when the folder can be written (else for this process only).
    CString why;
    std::vector<CSqliteCatalogueEntry> catalogue;
    image->bytes = MakeSqliteImage(plan.statements, catalogue, why);
    if (image->bytes.size() < 512 || !SameCatalogue(catalogue, plan.catalogue))
        return nullptr;
    std::memset(image->bytes.data() + kCheckAt, 0, 8);
    std::string error;
    if (!path.empty() && MakePrivateFolder(folder))
        (void)WriteFileAtomically(path, WithCheck(key, image->bytes), error, 0600);
    return image;
}

} // namespace

void SetResultsFileViews(std::function<std::vector<CResultsFileView>()> views)
{
    const std::lock_guard<std::mutex> lock(ViewsMutex());
    ViewsSource() = std::move(views);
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
    if (plan.tables.empty())
        return nullptr;
    const std::string folder = ResultsTemplateFolder();
    const std::uint64_t key = PlanKey(plan);
    const std::string name = ImageName(key);
    const std::string path = folder.empty() ? std::string() : folder + name;
    // Kept by the file it was read from (or by its name alone without a folder).
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const CResultsFileImage>> images;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = images.find(path.empty() ? name : path);
    if (it != images.end())
        return it->second;
    auto image = LoadOrMake(plan, key, folder, path);
    images[path.empty() ? name : path] = image;
    return image;
}
