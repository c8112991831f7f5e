// The four flat option vectors a global-optimisation or multistart solver
// takes its settings in (integer values, double values, integer defaults,
// double defaults), packed from and unpacked into a model's VENK_GO_ and
// VENK_MS_ settings, and GOMS_Options.dat that carries them to the solver
// processes. Every option has a fixed slot, listed as data in the .cpp:
// the global-optimisation block has 65 integer and 16 double slots, the
// last 20 and 4 shifted by the caller's s and t; the multistart block has 18
// and 7, from the caller's a and b. The usual layout of both blocks is 83
// integers and 23 doubles (s 18, t 7, a 45, b 12).
#pragma once

#include "model/settings/ModelSettingValues.h"

#include <cstdint>
#include <string>
#include <vector>

struct NonlinearOptionVectors
{
    std::vector<std::int32_t> integers;
    std::vector<double> doubles;
    std::vector<std::int32_t> integerDefaults;
    std::vector<double> doubleDefaults;
    // Vectors of the given sizes, zero-filled.
    NonlinearOptionVectors(std::size_t integerCount, std::size_t doubleCount);
};

inline constexpr int kGoIntegerShift = 18;
inline constexpr int kGoDoubleShift = 7;
inline constexpr int kMsIntegerStart = 45;
inline constexpr int kMsDoubleStart = 12;
inline constexpr std::size_t kBothBlocksIntegers = 83;
inline constexpr std::size_t kBothBlocksDoubles = 23;

// One slot of a table: its place (before the shift) and its setting.
struct NonlinearOptionSlot
{
    int slot;
    bool shifted; // moved by the caller's shift (or start)
    const char* name;
};
// The slots of the four tables, in table order.
std::vector<NonlinearOptionSlot> GlobalOptimizationIntegerSlots();
std::vector<NonlinearOptionSlot> GlobalOptimizationDoubleSlots();
std::vector<NonlinearOptionSlot> MultiStartIntegerSlots();
std::vector<NonlinearOptionSlot> MultiStartDoubleSlots();

// The global-optimisation block: values of `settings`, built-in defaults.
// False when a vector is too small for the slots (nothing is written).
bool PackNonlinearSolverOptions(const CModelSettingValues& settings, NonlinearOptionVectors& v, int s, int t);
// The multistart block; first VENK_MS_MaxLocal takes VENK_MS_MaxSolve's
// magnitude with its own sign (0 counts as positive).
bool PackGlobalOptimizationOptions(CModelSettingValues& settings, NonlinearOptionVectors& v, int a, int b);
// The global-optimisation block back into the settings, in table order (a
// setting in two slots takes the later one).
bool SetNonlinearSettingsFromArrays(CModelSettingValues& settings, const std::vector<std::int32_t>& integers,
                                    const std::vector<double>& doubles, int s, int t);
// The multistart block back into the settings (slot a+1 skipped).
bool UnpackGlobalOptimizationOptions(CModelSettingValues& settings, const std::vector<std::int32_t>& integers,
                                     const std::vector<double>& doubles, int a, int b);
// The four vectors as GOMS_Options.dat's text: integers "%d", doubles
// "%10.4e", one a line (CR LF), an empty line between the vectors.
std::string FormatGomsOptions(const NonlinearOptionVectors& v);
// Writes GOMS_Options.dat in `folder` (through a temporary file); false
// with the reason.
bool WriteGomsOptionsFile(const std::string& folder, const NonlinearOptionVectors& v, std::string& error);
