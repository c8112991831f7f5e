// The property tolerance grid of the recursion sheet's Tolerances page.
#pragma once

#include "ui/settings/RecursionSheet.h"

// Registers the grid as the extension of the Tolerances page.
void RegisterToleranceGrid();
