#include "host/GeneratedTableStrings.h"

#include "resources/StringTable.h"

#include <iterator>
#include <mutex>

void InstallGeneratedTableStrings()
{
    static const StringTableEntry kEntries[] = {
        {IDS_GEN_RECEIVE_TITLE, "* Created from RECEIVE using start date %1"},
        {IDS_GEN_TIBO_PROCESS_REFUSED,
         "Unable to set Tibo process name %1\n\nPlease make sure that the process name is valid."},
        {IDS_GEN_TIBO_TABLE_FAILED,
         "Unable to open Tibo table %1\nPlease make sure that the table name is valid.\nAlso make sure that Tarvo "
         "Tibo is running and that the correct Tibo Process name\nhas been specified in Program Options."},
        {IDS_GEN_TIBO_ROWSET_FAILED,
         "Unable to open Tibo row set for table %1\nPlease make sure that the table row set is valid."},
        {IDS_GEN_TIBO_COLSET_FAILED,
         "Unable to open Tibo col set for table %1\nPlease make sure that the table col set is valid."},
        {IDS_GEN_TIBO_TITLE, "* Created from Tibo table %1"},
        {IDS_GEN_TIBO_READING, "Reading Tibo Tables ..."},
        {IDS_GEN_RECEIVE_NONE_IN_RANGE,
         "None of the entries in table RECEIVE have dates within the range of the specified Start Date."},
        {IDS_GEN_SHIP_NONE_IN_RANGE,
         "None of the entries in table SHIP have dates within the range of the specified Start Date."},
        {IDS_GEN_SHIP_TITLE, "* Created from SHIP using start date %1"},
        {IDS_GEN_CRUDE_MIX_CONFLICT,
         "Crude mix for row %1 column %2 has conflicting values of %3%% and %4%%.\n\nCrude mix percentages must be "
         "consistent for each usage of the crude mix."},
        {IDS_GEN_TANK_NOT_DESIGNATED,
         "*** WARNING. RECEIVE material %1 for Tank %2 not designated for primary crude unit %3 service in CRDALLOC"},
        {IDS_GEN_TIBO_READ_FAILED,
         "Unable to read Tibo table %1\n\nPlease make sure that the Tibo case file has ISOLATION OFF.  This can be "
         "done by adding the line \"ISOLATION OFF\" to the Tibo $LOAD$ table."},
        {IDS_GEN_TIBO_NO_PROCESS, "A valid Tibo Process Name is required to access Tibo table %1."},
        {IDS_UNABLE_TO_CREATE_TABLE,
         "Unable to create table %1\n\nPlease make sure that this table is not open and that the destination "
         "directory is not read only."},
    };
    static std::once_flag once;
    // An id another block already holds keeps its text.
    std::call_once(once, [] { AddStringTableEntries(kEntries, std::size(kEntries)); });
}
