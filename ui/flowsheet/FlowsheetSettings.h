// The program-wide flowsheet options in the settings store (the user's
// "Software\TarvoTech\QuorWin\Quorflow" key): the defaults of new
// flowsheets, and the switches that say whether layout files are read and
// written.
#pragma once

#include "ui/flowsheet/FlowsheetObjects.h"
#include "ui/flowsheet/FlowsheetOptions.h"

// The product and sub-key parts of the key.
constexpr const char* kFlowsheetSettingsProduct = "QuorWin";
constexpr const char* kFlowsheetSettingsKey = "Quorflow";

// The four font descriptions every flowsheet draws with (node code, node
// name, stream name, the dialogs' fixed-pitch lists) and their built-in texts.
enum FlowsheetFont : int
{
    FLOWSHEET_FONT_NODE_CODE,
    FLOWSHEET_FONT_NODE_NAME,
    FLOWSHEET_FONT_STREAM_NAME,
    FLOWSHEET_FONT_LIST_BOX,
    FLOWSHEET_FONT_COUNT,
};
extern const char* const kFlowsheetFontKeys[FLOWSHEET_FONT_COUNT];
extern const char* const kFlowsheetDefaultFonts[FLOWSHEET_FONT_COUNT];
struct FlowsheetFontTexts
{
    CString texts[FLOWSHEET_FONT_COUNT];
    BOOL automaticSizing = TRUE;
};
// The stored texts (the built-in ones where a key is missing) and
// AutomaticFontSizing (default on).
FlowsheetFontTexts LoadFlowsheetFontTexts();
void SaveFlowsheetFontTexts(const FlowsheetFontTexts& fonts);

// UseFlx and SaveFlx: on exactly when the text is "TRUE"; a missing value is on.
void LoadFlxSettings(CFlowsheetOptions& options);
// Writes both switches as "TRUE" or "FALSE".
void SaveFlxSettings(const CFlowsheetOptions& options);
// Every option key that is present, decoded into the record (PrintInColor
// into the printing options); missing keys leave their members as they were.
void LoadFlowsheetOptions(CFlowsheetOptions& options, CPrintingOptions& printing);
// Writes the option keys of the record (the program-wide setup sheet).
void SaveFlowsheetOptions(const CFlowsheetOptions& options, const CPrintingOptions& printing);
