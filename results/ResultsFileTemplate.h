// The tables a new SQLite results file starts with. Every results file of a
// run holds the same results tables (those its settings ask for, with their
// key indexes): they are made once into the image of an empty database,
// kept in the user's cache folder under a name drawn from the statements
// that make them (so a change of the tables makes a new one), and each new
// results file starts as a copy of it instead of creating its tables one by
// one. The report views' entries are set aside from the image's catalogue
// and written into a new file by its writer (whose connection then never
// parses them). The code tables come with their rows, which only this
// build's texts and the settings' names decide: a new file's first case
// keeps them instead of writing them. An image is checked whole before it
// is kept (a sound database, its tables empty but for the code tables'
// rows, its catalogue exactly those statements, the views set aside as
// they made them), and kept with a
// check of its bytes: one read back that fails the check (cut short,
// changed, made for other tables) is made again. Which image a run's settings
// take is kept beside it too, by the code that makes the statements and those
// settings: a run then finds its image without making the statements again.
#pragma once

#include "platform/db/SqliteImage.h"
#include "results/ResultsSchema.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CModelSettingValues;

struct CResultsFileImage
{
    CResultsFileImage() = default;
    CResultsFileImage(const CResultsFileImage&) = delete;
    CResultsFileImage& operator=(const CResultsFileImage&) = delete;
    ~CResultsFileImage();
    // The bytes of the database file; empty when a new file is copied from
    // the kept one.
    std::string bytes;
    // The results tables it holds, in the schema's order.
    std::vector<const CResultsTableDef*> tables;
    // They have their key indexes (CreateIndexes with Access output).
    bool keyIndexes = false;
    // What names the report views it holds (the views' key given with their
    // source when they were asked for); empty when nothing does.
    std::string viewsKey;
    // The report views' entries of its catalogue, in their order. They are
    // not in the image's bytes (their places in the catalogue are left
    // free): the writer of a new file writes them into the file's catalogue
    // with its first transaction, without its connection parsing them (no
    // statement of a run's writer names a view).
    std::vector<CSqliteCatalogueRow> views;
    // The kept file the image was read and checked from, held open for
    // reading (-1: none), and its size: a new results file is copied from
    // it by the system, its bytes never passing through the program. The
    // kept file holds its check in bytes 60 to 67, zero in the image, and
    // the views' entries after the image's pages: `keptSize` is the size of
    // the image alone.
    int keptFile = -1;
    std::size_t keptSize = 0;
    // The tables it holds rows in: the code tables, whose rows only the
    // settings' names and this build decide (the writer of a new file's
    // first case keeps a table whose rows it would write are these).
    std::vector<CResultsFileImageFilledTable> filled;
};

// The key of a table's rows as they are stored: their values' kinds and
// bits, texts byte by byte, in their order.
std::uint64_t ImageRowsKey(const std::vector<std::vector<CDbValue>>& rows);

// A code table a new file's image holds with its rows: its name, the columns
// its writer declares, and its rows as they are stored.
struct CResultsImageCodeTable
{
    CString name;
    std::vector<COpenResultsTable::Column> columns;
    std::vector<std::vector<CDbValue>> rows;
};

// Where the images' code tables come from (the results schema gives them as
// the program starts; without them an image holds no rows): the key of what
// their rows are built from besides the build's texts (never 0), and the
// tables, their rows built only when asked.
struct CResultsImageCodeTables
{
    std::function<std::uint64_t(const CModelSettingValues&)> sourceKey;
    std::function<std::vector<CResultsImageCodeTable>(const CModelSettingValues&, bool bRows)> tables;
};
void SetResultsImageCodeTables(CResultsImageCodeTables source);

// Writes the image into `fd`, a file made empty for it: whole, with the two
// version bytes of its header set for the write-ahead log's mode when
// `writeAhead`. False (the file left empty) when it cannot be written whole.
bool WriteResultsFileImage(int fd, const CResultsFileImage& image, bool writeAhead);

// The columns a new results file gives the table `def`: its declared ones,
// each name once (names compared without case), with the QR_ prefix when
// `alternate` (AlternateDatabaseCols), a size for text columns only.
std::vector<COpenResultsTable::Column> TemplateColumns(const CResultsTableDef& def, bool alternate);

// The results tables have their key indexes under these settings:
// CreateIndexes with Access output.
bool KeyIndexesWanted(const CModelSettingValues& settings);

// A report view the results file holds, as the export makes it.
struct CResultsFileView
{
    CString name;
    CString sql; // the SELECT the view stands for
    // The results table the view reads; empty when it reads views only.
    CString sourceTable;
};

// The report views the export makes (asked for when an image is made): the
// image also holds those over its tables. `viewsKey`, when given, names the
// views the source gives now among all it can give (the same text, the same
// views, for the same code): with it a run finds the image its settings
// took before without asking for the views or making the statements.
void SetResultsFileViews(std::function<std::vector<CResultsFileView>()> views,
                         std::function<std::string()> viewsKey = {});

// The image of the results tables these settings ask for, read from the
// cache folder or made (and kept there); kept in the process once had. Null
// when none can be had: the tables are then created one at a time.
std::shared_ptr<const CResultsFileImage> GetResultsFileImage(const CModelSettingValues& settings);

// The folder the images are kept in: $XDG_CACHE_HOME/quor, else
// $HOME/.cache/quor; empty when neither is known.
std::string ResultsTemplateFolder();
// Makes `path` and the folders above it that are missing, for this user
// only; false when it cannot be had as a folder.
bool MakePrivateFolder(const std::string& path);
