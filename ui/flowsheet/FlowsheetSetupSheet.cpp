#include "ui/flowsheet/FlowsheetSetupSheet.h"

#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/QuorflowDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

PropertyField Check(UINT id, const char* name, const char* caption,
                    std::function<bool(const ControlValues&)> enabled = {})
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Check;
    f.caption = caption;
    f.defaultValue = "0";
    f.enabled = std::move(enabled);
    return f;
}

PropertyField Radio(UINT id, const char* name, const char* caption, std::vector<CString> choices,
                    std::function<bool(const ControlValues&)> enabled = {})
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Radio;
    f.caption = caption;
    f.listCount = static_cast<int>(choices.size());
    f.choices = std::move(choices);
    f.defaultValue = "0";
    f.enabled = std::move(enabled);
    return f;
}

PropertyField Number(UINT id, const char* name, const char* caption, FieldKind kind, const char* format,
                     std::function<bool(const ControlValues&)> enabled = {})
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = kind;
    f.caption = caption;
    f.format = format;
    f.enabled = std::move(enabled);
    return f;
}

PropertyField PropertyList(UINT id, const char* name, std::vector<CString> properties, bool enabled)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::TextList;
    f.caption = "Property";
    f.choices.push_back(kNoProperty);
    if (enabled)
        f.choices.insert(f.choices.end(), properties.begin(), properties.end());
    f.defaultValue = kNoProperty;
    if (!enabled)
        f.enabled = [](const ControlValues&) { return false; };
    return f;
}

std::function<bool(const ControlValues&)> Never()
{
    return [](const ControlValues&) { return false; };
}

std::function<bool(const ControlValues&)> WhenChecked(UINT id)
{
    return [id](const ControlValues& c)
    {
        const auto it = c.find(id);
        return it != c.end() && it->second == "1";
    };
}

CString Text(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

CString Text(double value)
{
    CString text;
    text.Format("%.3f", value);
    return text;
}

CString Flag(BOOL value)
{
    return value ? "1" : "0";
}

BOOL FlagOf(const PropertyValues& values, const char* name, BOOL fallback)
{
    const auto it = values.find(name);
    return it == values.end() ? fallback : it->second == "1";
}

int IntOf(const PropertyValues& values, const char* name, int fallback)
{
    const auto it = values.find(name);
    return it == values.end() ? fallback : std::atoi(it->second);
}

CString TextOf(const PropertyValues& values, const char* name)
{
    const auto it = values.find(name);
    return it == values.end() ? CString() : it->second;
}

PropertyValues ValuesOf(const CFlowsheetOptions& o, const CPrintingOptions& p)
{
    PropertyValues v;
    v["NodePictures"] = Text(o.m_bUseBitmaps ? 1 : o.m_bUseCustomBitmaps ? 2 : 0);
    v["ShowNodeNames"] = Flag(o.m_bShowNodeNames);
    v["ShowHeel"] = Flag(o.m_bShowHeel);
    v["ShowVolume"] = Flag(o.m_bShowVolume);
    v["OpeningVolume"] = Text(o.m_bOpeningVolume ? 0 : 1);
    v["NodeHeightOptions"] = Text(o.m_bMinimumNodeHeight ? 1 : o.m_bSameNodeHeight ? 2 : 0);
    v["MinimumNodeHeight"] = Text(o.m_nMinimumNodeHeight);
    v["SameNodeHeight"] = Text(o.m_nSameNodeHeight);
    v["ConfirmNodeMove"] = Flag(o.m_bConfirmNodeMove);
    v["ConfirmNodeGroup"] = Flag(o.m_bConfirmNodeGroup);
    v["VolumeFlowRates"] = Flag(o.m_bVolumeFlowRates);
    v["WeightFlowRates"] = Flag(o.m_bWeightFlowRates);
    v["UseLeftSideDrawingStart"] = Flag(o.m_bUseLeftSideDrawingStart);
    v["FoldProductStreams"] = Flag(!o.m_bUseRightSideDrawingStart);
    v["ShowZeroPathRates"] = Flag(o.m_bShowZeroPathRates);
    v["DashedZero"] = Flag(o.m_bDashedZero);
    v["HideUninvolvedNodes"] = Flag(o.m_bHideUninvolvedNodes);
    v["ShowPathNames"] = Flag(o.m_bShowPathNames);
    v["ShowPathRates"] = Flag(o.m_bShowPathRates);
    v["ShowPathDestinations"] = Flag(o.m_bShowPathDestinations);
    v["StreamArrows"] = Text(o.m_bFilledArrows ? 2 : o.m_bFullArrows ? 1 : 0);
    v["LabelProperty"] = o.m_strLabelProperty.IsEmpty() ? CString(kNoProperty) : o.m_strLabelProperty;
    v["ColorProperty"] = o.m_strColorProperty.IsEmpty() ? CString(kNoProperty) : o.m_strColorProperty;
    for (int k = 0; k < 8; ++k)
        v[CString(("Limit" + std::to_string(k + 1)).c_str())] =
            o.m_strColorProperty.IsEmpty() ? CString() : Text(o.m_dColorLimits[k]);
    v["PrintLegend"] = Flag(o.m_bPrintLegend);
    v["LegendOrientation"] = Text(o.m_nLegendOrientation);
    v["PrintInColor"] = Flag(p.m_bPrintInColor);
    v["FillPage"] = Flag(o.m_bFillPage);
    return v;
}

// Writes the values into the records; TRUE when the layout changes.
BOOL TakeValues(const PropertyValues& v, CFlowsheetOptions& o, CPrintingOptions& p, bool documentMode)
{
    const int pictures = IntOf(v, "NodePictures", 0);
    o.m_bUseBitmaps = pictures == 1;
    if (documentMode)
        o.m_bUseCustomBitmaps = pictures == 2;
    o.m_bShowNodeNames = FlagOf(v, "ShowNodeNames", o.m_bShowNodeNames);
    o.m_bShowHeel = FlagOf(v, "ShowHeel", o.m_bShowHeel);
    o.m_bShowVolume = FlagOf(v, "ShowVolume", o.m_bShowVolume);
    o.m_bOpeningVolume = IntOf(v, "OpeningVolume", 0) == 0;
    const int heights = IntOf(v, "NodeHeightOptions", 0);
    o.m_bMinimumNodeHeight = heights == 1;
    o.m_bSameNodeHeight = heights == 2;
    o.m_nMinimumNodeHeight = IntOf(v, "MinimumNodeHeight", o.m_nMinimumNodeHeight);
    o.m_nSameNodeHeight = IntOf(v, "SameNodeHeight", o.m_nSameNodeHeight);
    o.m_bConfirmNodeMove = FlagOf(v, "ConfirmNodeMove", o.m_bConfirmNodeMove);
    o.m_bConfirmNodeGroup = FlagOf(v, "ConfirmNodeGroup", o.m_bConfirmNodeGroup);

    o.m_bVolumeFlowRates = FlagOf(v, "VolumeFlowRates", o.m_bVolumeFlowRates);
    o.m_bWeightFlowRates = FlagOf(v, "WeightFlowRates", o.m_bWeightFlowRates);
    o.m_bUseLeftSideDrawingStart = FlagOf(v, "UseLeftSideDrawingStart", o.m_bUseLeftSideDrawingStart);
    o.m_bUseRightSideDrawingStart = !FlagOf(v, "FoldProductStreams", !o.m_bUseRightSideDrawingStart);
    const BOOL zero = FlagOf(v, "ShowZeroPathRates", o.m_bShowZeroPathRates);
    const BOOL uninvolved = FlagOf(v, "HideUninvolvedNodes", o.m_bHideUninvolvedNodes);
    const BOOL rebuild = zero != o.m_bShowZeroPathRates || uninvolved != o.m_bHideUninvolvedNodes;
    o.m_bShowZeroPathRates = zero;
    o.m_bHideUninvolvedNodes = uninvolved;
    o.m_bDashedZero = FlagOf(v, "DashedZero", o.m_bDashedZero);
    if (o.m_bDashedZero)
    {
        o.m_nStreamLineThickness = 1;
        o.m_bAutoStreamLineThickness = FALSE;
    }
    o.m_bShowPathNames = FlagOf(v, "ShowPathNames", o.m_bShowPathNames);
    o.m_bShowPathRates = FlagOf(v, "ShowPathRates", o.m_bShowPathRates);
    o.m_bShowPathDestinations = FlagOf(v, "ShowPathDestinations", o.m_bShowPathDestinations);
    const int arrows = IntOf(v, "StreamArrows", 0);
    o.m_bFilledArrows = arrows == 2;
    o.m_bFullArrows = arrows == 1;
    if (documentMode)
    {
        const CString label = TextOf(v, "LabelProperty");
        o.m_strLabelProperty = label == kNoProperty ? CString() : label;
    }

    o.m_bPrintLegend = FlagOf(v, "PrintLegend", o.m_bPrintLegend);
    const int orientation = IntOf(v, "LegendOrientation", o.m_nLegendOrientation);
    if (orientation == 0 || orientation == 1)
        o.m_nLegendOrientation = orientation;
    p.m_bPrintInColor = FlagOf(v, "PrintInColor", p.m_bPrintInColor);
    o.m_bFillPage = FlagOf(v, "FillPage", o.m_bFillPage);
    return rebuild;
}

// The stream colours chosen on the colours page.
void TakeColours(const PropertyValues& v, CQuorflowDoc& document)
{
    CFlowsheetOptions& o = *document.Options();
    const CString property = TextOf(v, "ColorProperty");
    if (property.IsEmpty() || property == kNoProperty)
    {
        o.m_strColorProperty.Empty();
        for (size_t i = 0; i < document.m_arrPaths.size(); ++i)
            document.m_arrPaths[i]->SetColorIndex(static_cast<int>(i % 7));
        return;
    }
    o.m_strColorProperty = property;
    for (int k = 0; k < 8; ++k)
        o.m_dColorLimits[k] = std::atof(TextOf(v, ("Limit" + std::to_string(k + 1)).c_str()));
    document.ColorPathsByProperty();
}

} // namespace

std::vector<FlowsheetSetupPage> FlowsheetSetupPages(const CQuorflowDoc* document, bool fromNodeView)
{
    const CFlowsheetOptions* o = document ? document->Options() : nullptr;
    const bool model = o && o->m_bModelFlowsheet;
    const bool periodic = o && o->m_bPeriodic;
    const std::vector<CString> properties =
        document && !model ? StreamPropertyNames(document->m_arrPaths) : std::vector<CString>{};
    std::vector<FlowsheetSetupPage> pages;

    FlowsheetSetupPage node{SETUP_NODE_DISPLAY, "Node Display", {}};
    std::vector<CString> pictures = {"Default &Shapes", "&Default Bitmaps"};
    if (document)
        pictures.push_back("Custom &Bitmaps");
    node.fields = {
        Radio(16002, "NodePictures", "Node Pictures", pictures),
        Check(16005, "ShowNodeNames", "&Node Name"),
        Check(16007, "ShowHeel", "Show &Heel"),
        Check(16008, "ShowVolume", "Show &Volume"),
        Radio(16009, "OpeningVolume", "Volume",
              model ? std::vector<CString>{"&Opening Volume"}
                    : std::vector<CString>{"&Opening Volume", "&Closing Volume"},
              WhenChecked(16008)),
        Radio(16011, "NodeHeightOptions", "Node Height",
              {"Automatic Node H&eight", "M&inimum Node Height", "&All Nodes Same Height"}),
        Number(IDC_SETUP_MIN_HEIGHT, "MinimumNodeHeight", "Minimum height", FieldKind::Text, "%d"),
        Number(IDC_SETUP_SAME_HEIGHT, "SameNodeHeight", "Common height", FieldKind::Text, "%d"),
        Check(16012, "ConfirmNodeMove", "Confirm on Node &Move"),
        Check(16013, "ConfirmNodeGroup", "Confirm on Node &Group"),
    };
    pages.push_back(std::move(node));

    FlowsheetSetupPage stream{SETUP_STREAM_DISPLAY, "Stream Display", {}};
    const auto notModel = model ? Never() : std::function<bool(const ControlValues&)>{};
    const auto rates = periodic ? Never() : std::function<bool(const ControlValues&)>{};
    const auto notNodeView = (fromNodeView || model) ? Never() : std::function<bool(const ControlValues&)>{};
    stream.fields = {
        Check(IDC_SETUP_VOLUME_RATES, "VolumeFlowRates", "&Flow Rates in &Volume", rates),
        Check(IDC_SETUP_WEIGHT_RATES, "WeightFlowRates", "&Flow Rates in &Weight", rates),
        Check(16021, "UseLeftSideDrawingStart", "Fold Node's &Feed Streams"),
        Check(16022, "FoldProductStreams", "Fold Node's &Product Streams"),
        Check(16024, "ShowZeroPathRates", "&Display Zero Flow Rate Streams", notNodeView),
        Check(16026, "DashedZero", "Dashed Lines for  &Zero Flow Rate Streams", notModel),
        Check(16027, "HideUninvolvedNodes", "&Suppress Uninvolved Nodes",
              fromNodeView ? Never() : std::function<bool(const ControlValues&)>{}),
        Check(16015, "ShowPathNames", "&Stream Names"),
        Check(16016, "ShowPathRates", "Flow &Rates", notModel),
        Check(16017, "ShowPathDestinations", "Show Sources/&Destinations in Node Window"),
        Radio(16023, "StreamArrows", "Arrows", {"S&imple Arrows", "F&ull Arrows", "Full Filled &Arrows"}),
    };
    if (document)
        stream.fields.push_back(PropertyList(IDC_SETUP_COLOR_PROPERTY, "LabelProperty", properties, !model));
    pages.push_back(std::move(stream));

    if (document)
    {
        FlowsheetSetupPage colours{SETUP_STREAM_COLORS, "Stream Colors", {}};
        colours.fields.push_back(PropertyList(IDC_SETUP_COLOR_PROPERTY, "ColorProperty", properties, !model));
        for (int k = 0; k < 8; ++k)
        {
            static const char* const names[] = {"Limit1", "Limit2", "Limit3", "Limit4",
                                                "Limit5", "Limit6", "Limit7", "Limit8"};
            static const char* const captions[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
            colours.fields.push_back(Number(IDC_SETUP_FIRST_LIMIT + k, names[k], captions[k], FieldKind::Text, "%.3f",
                                            model ? Never() : std::function<bool(const ControlValues&)>{}));
        }
        pages.push_back(std::move(colours));

        FlowsheetSetupPage fonts{SETUP_FONTS, "Fonts", {}};
        const UINT ids[FLOWSHEET_FONT_COUNT] = {16200, 16005, 16201, 16202};
        const char* const captions[FLOWSHEET_FONT_COUNT] = {"&Node Code...", "Node &Name...", "&Stream...",
                                                            "&Fixed Font List Boxes"};
        for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
        {
            PropertyField f;
            f.controlId = ids[i];
            f.name = kFlowsheetFontKeys[i];
            f.kind = FieldKind::Font;
            f.caption = captions[i];
            f.defaultValue = kFlowsheetDefaultFonts[i];
            f.dialogTitle = "Font";
            fonts.fields.push_back(f);
        }
        fonts.fields.push_back(Check(16273, "AutomaticFontSizing", "&Automatic Font Sizing"));
        pages.push_back(std::move(fonts));
    }

    FlowsheetSetupPage printing{SETUP_PRINTING, "Printing", {}};
    printing.fields = {
        Check(IDC_SETUP_PRINT_LEGEND, "PrintLegend", "&Print Legend"),
        Radio(16244, "LegendOrientation", "Legend", {"Drawn on Bottom &Left", "Drawn on Bottom &Right"},
              WhenChecked(IDC_SETUP_PRINT_LEGEND)),
        Check(16077, "PrintInColor", "Print in &Color"),
        Check(16078, "FillPage", "&Fill Page"),
    };
    pages.push_back(std::move(printing));
    return pages;
}

PropertyValues FlowsheetSetupValues(const CQuorflowDoc* document)
{
    if (document && document->Options() && document->PrintingOptions())
    {
        PropertyValues values = ValuesOf(*document->Options(), *document->PrintingOptions());
        for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
            values[kFlowsheetFontKeys[i]] = document->m_strFontSpecs[i];
        values["AutomaticFontSizing"] = Flag(document->m_bAutoFontSizing);
        return values;
    }
    CFlowsheetOptions options;
    CPrintingOptions printing;
    LoadFlowsheetOptions(options, printing);
    return ValuesOf(options, printing);
}

std::vector<FieldError> ValidateFlowsheetSetupPage(FlowsheetSetupPageId page, const ControlValues& c)
{
    std::vector<FieldError> errors;
    const auto text = [&c](UINT id)
    {
        const auto it = c.find(id);
        return it == c.end() ? CString() : it->second;
    };
    if (page == SETUP_NODE_DISPLAY)
    {
        if (std::atoi(text(IDC_SETUP_MIN_HEIGHT)) <= 1)
            errors.push_back(
                {IDC_SETUP_MIN_HEIGHT, 15154, "Invalid Minimum Node Height value.\n\nValue must be greater than 1"});
        else if (std::atoi(text(IDC_SETUP_SAME_HEIGHT)) <= 1)
            errors.push_back(
                {IDC_SETUP_SAME_HEIGHT, 15155, "Invalid Node Height value.\n\nValue must be greater than 1"});
    }
    if (page == SETUP_STREAM_COLORS)
    {
        // "<none>": no limits to check.
        if (text(IDC_SETUP_COLOR_PROPERTY).IsEmpty() || text(IDC_SETUP_COLOR_PROPERTY) == kNoProperty)
            return errors;
        double previous = 0;
        for (int k = 0; k < 8; ++k)
        {
            CString limit = text(IDC_SETUP_FIRST_LIMIT + k);
            limit.Trim();
            if (limit.IsEmpty())
                return {{IDC_SETUP_FIRST_LIMIT + static_cast<UINT>(k), 15483,
                         "The property specified in the Stream Colors dialog tab has at least one empty range value."}};
        }
        for (int k = 0; k < 8; ++k)
        {
            const double value = std::atof(text(IDC_SETUP_FIRST_LIMIT + k));
            if (k > 0 && !(value > previous))
                return {{IDC_SETUP_FIRST_LIMIT + static_cast<UINT>(k), 15484,
                         "The property ranges specified in the Stream Colors dialog tab are not all ascending."}};
            previous = value;
        }
    }
    return errors;
}

void OnFlowsheetSetupChange(const CQuorflowDoc* document, FlowsheetSetupPageId page, UINT id, ControlValues& c)
{
    if (page == SETUP_STREAM_DISPLAY)
    {
        if (id == IDC_SETUP_VOLUME_RATES && c[IDC_SETUP_VOLUME_RATES] == "1")
            c[IDC_SETUP_WEIGHT_RATES] = "0";
        if (id == IDC_SETUP_WEIGHT_RATES && c[IDC_SETUP_WEIGHT_RATES] == "1")
            c[IDC_SETUP_VOLUME_RATES] = "0";
    }
    if (page == SETUP_STREAM_COLORS && id == IDC_SETUP_COLOR_PROPERTY && document)
    {
        const CString property = c[IDC_SETUP_COLOR_PROPERTY];
        for (int k = 0; k < 8; ++k)
            c[IDC_SETUP_FIRST_LIMIT + k].Empty();
        if (property.IsEmpty() || property == kNoProperty)
            return;
        const std::vector<double> limits = ColorLimitsForProperty(document->m_arrPaths, property);
        for (int k = 0; k < 8; ++k)
            c[IDC_SETUP_FIRST_LIMIT + k] = Text(limits[k]);
    }
}

BOOL ApplyFlowsheetSetupValues(CQuorflowDoc* document, const PropertyValues& values)
{
    if (document && document->Options() && document->PrintingOptions())
    {
        const BOOL rebuild = TakeValues(values, *document->Options(), *document->PrintingOptions(), true);
        if (values.count("ColorProperty"))
            TakeColours(values, *document);
        // Fonts are program-wide: every flowsheet takes them from the store.
        FlowsheetFontTexts fonts;
        bool changed =
            FlagOf(values, "AutomaticFontSizing", document->m_bAutoFontSizing) != document->m_bAutoFontSizing;
        fonts.automaticSizing = FlagOf(values, "AutomaticFontSizing", document->m_bAutoFontSizing);
        for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
        {
            const auto it = values.find(kFlowsheetFontKeys[i]);
            fonts.texts[i] = it == values.end() ? document->m_strFontSpecs[i] : it->second;
            changed = changed || fonts.texts[i] != document->m_strFontSpecs[i];
        }
        if (changed)
        {
            SaveFlowsheetFontTexts(fonts);
            document->LoadFlowsheetFonts();
            document->Options()->m_bFontsChanged = TRUE;
        }
        return rebuild;
    }
    CFlowsheetOptions options;
    CPrintingOptions printing;
    LoadFlowsheetOptions(options, printing);
    TakeValues(values, options, printing, false);
    SaveFlowsheetOptions(options, printing);
    return FALSE;
}

std::vector<CString> StreamPropertyNames(const std::vector<CPathObject*>& paths)
{
    std::vector<CString> names;
    for (const CPathObject* path : paths)
        for (const CPathProperty& property : path->m_aProperties)
            if (std::find(names.begin(), names.end(), property.m_strCode) == names.end())
                names.push_back(property.m_strCode);
    return names;
}

std::vector<double> ColorLimitsForProperty(const std::vector<CPathObject*>& paths, const CString& property)
{
    bool found = false;
    double low = -1e30, high = 1e30;
    for (const CPathObject* path : paths)
        for (const CPathProperty& p : path->m_aProperties)
            if (p.m_strCode == property)
            {
                const double value = p.m_fValue;
                low = found ? std::min(low, value) : value;
                high = found ? std::max(high, value) : value;
                found = true;
            }
    if (low == high)
    {
        if (high > 0)
            low = -high;
        else
            high = -low;
    }
    std::vector<double> limits(8);
    const double step = (high - low) / 7;
    for (int k = 0; k < 8; ++k)
        limits[k] = low + k * step;
    return limits;
}
