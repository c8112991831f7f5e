#include "ui/flowsheet/FlowsheetSettings.h"

#include "util/RegistryHelpers.h"

#include <functional>

namespace
{

const char kTrue[] = "TRUE";
const char kFalse[] = "FALSE";

// One DWORD key: how it is read into the records and written from them.
struct OptionKey
{
    const char* name;
    std::function<void(CFlowsheetOptions&, CPrintingOptions&, DWORD)> read;
    std::function<DWORD(const CFlowsheetOptions&, const CPrintingOptions&)> write;
};

template <BOOL CFlowsheetOptions::*member>
OptionKey Flag(const char* name)
{
    return {name, [](CFlowsheetOptions& o, CPrintingOptions&, DWORD v) { o.*member = static_cast<BOOL>(v); },
            [](const CFlowsheetOptions& o, const CPrintingOptions&) { return static_cast<DWORD>(o.*member); }};
}

const std::vector<OptionKey>& OptionKeys()
{
    using O = CFlowsheetOptions;
    static const std::vector<OptionKey> keys = {
        Flag<&O::m_bShowNodeNames>("ShowNodeNames"),
        Flag<&O::m_bUseBitmaps>("UseBitMaps"),
        {"NodeHeightOptions",
         [](O& o, CPrintingOptions&, DWORD v)
         {
             o.m_bMinimumNodeHeight = v == 1;
             o.m_bSameNodeHeight = v == 2;
         },
         [](const O& o, const CPrintingOptions&) -> DWORD {
             return o.m_bMinimumNodeHeight ? 1 : o.m_bSameNodeHeight ? 2 : 0;
         }},
        Flag<&O::m_nMinimumNodeHeight>("MinimumNodeHeight"),
        Flag<&O::m_nSameNodeHeight>("SameNodeHeight"),
        Flag<&O::m_bShowHeel>("ShowHeel"),
        Flag<&O::m_bShowVolume>("ShowVolume"),
        Flag<&O::m_bOpeningVolume>("OpeningVolume"),
        Flag<&O::m_bConfirmNodeMove>("ConfirmNodeMove"),
        Flag<&O::m_bConfirmNodeGroup>("ConfirmNodeGroup"),
        Flag<&O::m_bVolumeFlowRates>("VolumeFlowRates"),
        Flag<&O::m_bWeightFlowRates>("WeightFlowRates"),
        Flag<&O::m_bShowPathNames>("ShowPathNames"),
        Flag<&O::m_bShowPathRates>("ShowPathRates"),
        Flag<&O::m_bShowPathDestinations>("ShowPathDestinations"),
        Flag<&O::m_bShowZeroPathRates>("ShowZeroPathRates"),
        Flag<&O::m_bHideUninvolvedNodes>("HideUninvolvedNodes"),
        Flag<&O::m_bDashedZero>("DashedZero"),
        {"StreamArrows",
         [](O& o, CPrintingOptions&, DWORD v)
         {
             o.m_bFilledArrows = v == 2;
             o.m_bFullArrows = v == 1;
         },
         [](const O& o, const CPrintingOptions&) -> DWORD { return o.m_bFilledArrows ? 2
                                                                   : o.m_bFullArrows ? 1
                                                                                     : 0; }},
        Flag<&O::m_bUseLeftSideDrawingStart>("UseLeftSideDrawingStart"),
        Flag<&O::m_bUseRightSideDrawingStart>("UseRightSideDrawingStart"),
        Flag<&O::m_nStreamLineThickness>("StreamLineThickness"),
        Flag<&O::m_nNodeLineThickness>("NodeLineThickness"),
        Flag<&O::m_bAutoNodeLineThickness>("AutomaticNodeLineThickness"),
        Flag<&O::m_bAutoStreamLineThickness>("AutomaticStreamLineThickness"),
        Flag<&O::m_bPrintLegend>("PrintLegend"),
        Flag<&O::m_nLegendOrientation>("LegendOrientation"),
        {"PrintInColor", [](O&, CPrintingOptions& p, DWORD v) { p.m_bPrintInColor = static_cast<BOOL>(v); },
         [](const O&, const CPrintingOptions& p) { return static_cast<DWORD>(p.m_bPrintInColor); }},
        Flag<&O::m_bFillPage>("FillPage"),
    };
    return keys;
}

BOOL ReadSwitch(const char* name)
{
    CString text;
    if (!ReadUserRegistryString(text, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, name, kTrue))
        return TRUE;
    return text == kTrue;
}

} // namespace

void LoadFlxSettings(CFlowsheetOptions& options)
{
    options.m_bUseFlx = ReadSwitch("UseFlx");
    options.m_bSaveFlx = ReadSwitch("SaveFlx");
}

void SaveFlxSettings(const CFlowsheetOptions& options)
{
    WriteUserRegistryString(options.m_bUseFlx ? kTrue : kFalse, kFlowsheetSettingsProduct, kFlowsheetSettingsKey,
                            "UseFlx");
    WriteUserRegistryString(options.m_bSaveFlx ? kTrue : kFalse, kFlowsheetSettingsProduct, kFlowsheetSettingsKey,
                            "SaveFlx");
}

void LoadFlowsheetOptions(CFlowsheetOptions& options, CPrintingOptions& printing)
{
    for (const OptionKey& key : OptionKeys())
    {
        DWORD value = 0;
        if (ReadUserRegistryDword(value, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, key.name, 0))
            key.read(options, printing, value);
    }
}

void SaveFlowsheetOptions(const CFlowsheetOptions& options, const CPrintingOptions& printing)
{
    for (const OptionKey& key : OptionKeys())
        WriteUserRegistryDword(key.write(options, printing), kFlowsheetSettingsProduct, kFlowsheetSettingsKey,
                               key.name);
}

const char* const kFlowsheetFontKeys[FLOWSHEET_FONT_COUNT] = {"NewNodeCodeFont", "NewNodeNameFont", "NewStreamNameFont",
                                                              "FixedListBoxFont"};
const char* const kFlowsheetDefaultFonts[FLOWSHEET_FONT_COUNT] = {
    "-15 0 0 0 400 0 0 0 0 3 2 1 18 Times New Roman", "-15 0 0 0 400 0 0 0 0 3 2 1 18 Times New Roman",
    "-13 0 0 0 400 0 0 0 0 3 2 1 49 Courier New", "-13 0 0 0 400 0 0 0 0 3 2 1 49 Courier New"};

FlowsheetFontTexts LoadFlowsheetFontTexts()
{
    FlowsheetFontTexts fonts;
    DWORD automatic = 1;
    ReadUserRegistryDword(automatic, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "AutomaticFontSizing", 1);
    fonts.automaticSizing = automatic != 0;
    for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
        ReadUserRegistryString(fonts.texts[i], kFlowsheetSettingsProduct, kFlowsheetSettingsKey, kFlowsheetFontKeys[i],
                               kFlowsheetDefaultFonts[i]);
    return fonts;
}

void SaveFlowsheetFontTexts(const FlowsheetFontTexts& fonts)
{
    WriteUserRegistryDword(fonts.automaticSizing ? 1 : 0, kFlowsheetSettingsProduct, kFlowsheetSettingsKey,
                           "AutomaticFontSizing");
    for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
        WriteUserRegistryString(fonts.texts[i], kFlowsheetSettingsProduct, kFlowsheetSettingsKey,
                                kFlowsheetFontKeys[i]);
}
