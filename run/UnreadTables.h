// The catalogue tables that no part of a run reads, and those only the
// nonlinear road reads: a model that holds sources of one is told, once a
// run, that its rows go unused.
#pragma once

#include <utility>
#include <vector>

#include "platform/afx/String.h"

class CModelSettingValues;
class CQuorWinGlobalOptions;
class CQuorModelFile;
class CQuorModelFileTable;

// The tables (name, what they hold) the run's matrix generation, solve,
// results and reports never read.
const std::vector<std::pair<const char*, const char*>>& TablesNoRunReads();

// A warning in the run log for each of those tables the model gives an
// enabled source.
void NameTablesNoRunReads(const CQuorModelFile& model);

// The tables (name, what they hold) only the nonlinear road reads: its model
// writer, its solve and its global optimisation. A run on the LP road (the
// SLP solver off: the LP recursion solves the cases) leaves their rows.
const std::vector<std::pair<const char*, const char*>>& TablesOnlyTheNonlinearRoadReads();

// A warning in the run log for each of those tables the model gives an
// enabled source; for the runs on the LP road.
void NameTablesTheLpRoadLeaves(const CQuorModelFile& model);

// The model settings nothing in the program reads, and their naming, once a
// run, for each whose value is not its default. The naming functions below
// take `who`: empty for the run's model, "plant N (NorthPlant): " for a
// plant of a global run, whose own model file is checked as the model's is.
const std::vector<const char*>& SettingsNoRunReads();
void NameSettingsNoRunReads(const CModelSettingValues& settings, const CString& who = CString());

// The solver settings the solver options file and the solve steps carry
// that the LP solver (simplex and branch and bound) has no option for: their
// naming, once a run on the LP road (the nonlinear solve hands them to its
// LP sub-solver, whose report names those it does not take), for each whose
// value is not its default.
const std::vector<const char*>& SettingsTheLpSolverLeaves();
void NameSettingsTheLpSolverLeaves(const CModelSettingValues& settings, const CString& who = CString());

// The settings of the report format (the RFORMAT rows of a periodic or
// global periodic model): the naming, once a run, of each flag the Across
// listing does not take (MRATE, MPERIOD, EXPAND and PRICING; every flag of a
// section it has no layouts of) whose value is not its default.
const std::vector<const char*>& SettingsThePeriodicReportsLeave();
void NameSettingsThePeriodicReportsLeave(const CModelSettingValues& settings);

// The settings (name, component) of outside components this platform lacks,
// as the README lists them: their naming, once a run, for each whose value is
// not its default.
const std::vector<std::pair<const char*, const char*>>& SettingsOfUnavailableComponents();
void NameSettingsOfUnavailableComponents(const CModelSettingValues& settings, const CString& who = CString());

// The multistart's settings that the nonlinear solve hands on and its
// multistart does not take (its report says each option has no effect):
// their naming, once a run, for each whose value is not its default.
const std::vector<const char*>& SettingsTheMultistartLeaves();
void NameSettingsTheMultistartLeaves(const CModelSettingValues& settings, const CString& who = CString());

// The settings handed to the engine as rows of its SETUP or RECURSE tables
// that neither the engine nor the run acts on (name, why): their naming,
// once a run, when one is away from its default.
const std::vector<std::pair<const char*, const char*>>& SettingsTheEngineLeaves();
void NameSettingsTheEngineLeaves(const CModelSettingValues& settings, const CString& who = CString());

// The settings only the window's profit label shows (name, what they hold):
// the engine does not read them. Their naming, once a run, when one is away
// from its default.
const std::vector<std::pair<const char*, const char*>>& SettingsOnlyTheWindowShows();
void NameSettingsOnlyTheWindowShows(const CModelSettingValues& settings);

// The settings the nonlinear solve's options file hands on that the solver
// keeps without taking (setting, option; its report says each option has no
// effect): their naming, once a run, when one is away from its default.
const std::vector<std::pair<const char*, const char*>>& SettingsTheNonlinearSolveLeaves();
void NameSettingsTheNonlinearSolveLeaves(const CModelSettingValues& settings, const CString& who = CString());

// A warning for each setting the model file names that the program does not
// know (kept in the file, changing nothing); once a run.
void NameUnknownModelSettings(const CQuorModelFile& model, const CString& who = CString());

// The solver settings only the nonlinear solve's LP sub-solver takes (its
// option group): the LP layer of a run on the LP road (the SLP solver off)
// has no counterpart for them. Their naming, once such a run, for each whose
// value is not its default.
const std::vector<const char*>& SettingsOnlyTheNonlinearRoadTakes();
void NameSettingsTheLpRoadLeaves(const CModelSettingValues& settings, const CString& who = CString());

// The solver settings neither road's solver takes (setting, the nonlinear
// solve's sub-solver option it is handed on as, which the sub-solver keeps
// without taking): their naming, once a run on either road, for each whose
// value is not its default.
const std::vector<std::pair<const char*, const char*>>& SettingsNoSolverTakes();
void NameSettingsNoSolverTakes(const CModelSettingValues& settings);

// Why no reader of the model's type reads a table the model lists (a name no
// table of that model type has, PBUY in a periodic model, GCAPS in a global
// one; a table of another model type, DEMAND in a standard model; SETUP,
// RECURSE and DEDADI, which only the conversion of an older model reads), or
// empty when a reader of the model reads it or another check names it.
CString WhyNoReaderReadsTable(const CQuorModelFile& model, const CQuorModelFileTable& table);

// A warning in the run log for each table the model gives an enabled source
// that no reader of the model reads.
void NameTablesNoReaderOfTheModelReads(const CQuorModelFile& model);

// The same for a plant of a global model, whose own generation reads its
// tables as a model of its own type (standard in a global model, periodic
// in a global periodic one); the global tables a plant keeps are the global
// model's to read and are not named. Empty when a reader reads it.
CString WhyNoReaderOfThePlantReadsTable(const CQuorModelFile& plant, const CQuorModelFileTable& table);

// A warning in the run log, naming the plant, for each table the plant's
// model file gives an enabled source that no reader of the plant reads: the
// tables no run reads, those only the nonlinear road reads (on the LP road,
// `lpRoad`) and those no reader of the plant's type knows.
void NameTablesNoReaderOfThePlantReads(const CQuorModelFile& plant, bool lpRoad);

// The program options (the user's, kept in the settings store) no code of
// the program reads: window and start-up flags of outside interfaces this
// platform lacks, and the program-wide solver defaults, which the solver
// settings sheets leave (they edit the model's own settings).
const std::vector<const char*>& ProgramOptionsNoCodeReads();

// The program options (name, component) of outside components this platform
// lacks, as the README lists them.
const std::vector<std::pair<const char*, const char*>>& ProgramOptionsOfUnavailableComponents();

// The option has a value other than its default (false for a name that is no
// program option).
bool ProgramOptionAwayFromDefault(const CQuorWinGlobalOptions& options, const char* name);

// The program options (the solver defaults) the conversion of an older
// model without its DEDADI table copies into the model's settings: a model
// opened from its model file takes its own settings instead.
const std::vector<const char*>& ProgramOptionsTheConversionCopies();

// A warning in the run log for each of those options whose value is not its
// default, once options loaded at start-up are in force (those the
// conversion copies only when the run's model did not take them); once a
// run.
void NameProgramOptionsLeft(const CQuorWinGlobalOptions& options, const CQuorModelFile& model);
