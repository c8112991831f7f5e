// The tables a new SQLite results file starts with. Every results file of a
// run holds the same results tables (those its settings ask for, with their
// key indexes): they are made once into the image of an empty database,
// kept in the user's cache folder under a name drawn from the statements
// that make them (so a change of the tables makes a new one), and each new
// results file starts as a copy of it instead of creating its tables one by
// one. An image is checked whole before it is kept (a sound database, its
// tables empty, its catalogue exactly those statements), and kept with a
// check of its bytes: one read back that fails the check (cut short,
// changed, made for other tables) is made again.
#pragma once

#include "results/ResultsSchema.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CModelSettingValues;

struct CResultsFileImage
{
    // The bytes of the database file.
    std::string bytes;
    // The results tables it holds, in the schema's order.
    std::vector<const CResultsTableDef*> tables;
    // They have their key indexes (CreateIndexes with Access output).
    bool keyIndexes = false;
};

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
// image also holds those over its tables.
void SetResultsFileViews(std::function<std::vector<CResultsFileView>()> views);

// The image of the results tables these settings ask for, read from the
// cache folder or made (and kept there); kept in the process once had. Null
// when none can be had: the tables are then created one at a time.
std::shared_ptr<const CResultsFileImage> GetResultsFileImage(const CModelSettingValues& settings);

// The folder the images are kept in: $XDG_CACHE_HOME/quor, else
// $HOME/.cache/quor; empty when neither is known.
std::string ResultsTemplateFolder();
