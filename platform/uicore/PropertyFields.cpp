/*
 * Moves values between stored texts and the controls of property pages, driven by field tables.
 * CopyIn turns stored text into control text, Validate judges the control text, and WriteBack
 * turns it into stored text again, using the copied-in texts to tell which controls were touched.
 * AcceptPropertySheet strings these together for a whole sheet and commits the result only when
 * nothing is refused. The window itself is a replaceable runner that RunPropertySheet calls after
 * putting the run's page state in order.
 */
#include "platform/uicore/PropertyFields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace
{
bool ParseDouble(const CString& text, double& value)
{
    const char* begin = text.GetString();
    while (*begin == ' ')
        ++begin;
    // Blank text is refused here, before strtod could turn it into 0.
    if (!*begin)
        return false;
    char* end = nullptr;
    // strtod reports overflow only through errno and doesn't reset it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    value = std::strtod(begin, &end);
    while (end && *end == ' ')
        ++end;
    // The whole text must be used up: "12 " passes, "12x" doesn't. The finite test refuses "inf"
    // and "nan", which strtod reads without an error.
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool ParseInt(const CString& text, long& value)
{
    double d = 0;
    // Going through double lets "3.0" and "1e3" pass as 3 and 1000, while "2.5" is refused. The
    // bound keeps the cast valid where long has 32 bits. On failure the caller's value is left
    // untouched.
    if (!ParseDouble(text, d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        return false;
    value = static_cast<long>(d);
    return true;
}

// The argument is passed as a double, so the format must be a floating-point one; whole numbers
// use "%.0f". Text beyond 63 characters is cut.
CString Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return CString(buffer);
}

// Whether the stored text is the value an empty box stands for.
bool MeansEmpty(const PropertyField& f, const CString& stored)
{
    if (f.emptyMeans.IsEmpty())
        return false;
    double value = 0, empty = 0;
    // The numeric comparison catches other spellings of the same number: with emptyMeans "1e30", a
    // stored "1e+30" also shows as an empty box.
    return stored.IsEmpty() || stored == f.emptyMeans ||
           (ParseDouble(stored, value) && ParseDouble(f.emptyMeans, empty) && value == empty);
}

CString Shown(const PropertyField& f, const CString& stored, const char* format)
{
    // Tested before the kind, so a list or check field can show as empty too.
    if (MeansEmpty(f, stored))
        return CString();
    switch (f.kind)
    {
    case FieldKind::Check: return stored == "1" ? CString("1") : CString("0");
    case FieldKind::Integer:
    {
        long v = 0;
        // Text that is no number is shown as stored, so the user sees what is there and Validate
        // can refuse it.
        return ParseInt(stored, v) ? Format("%.0f", static_cast<double>(v)) : stored;
    }
    case FieldKind::Double:
    {
        double v = 0;
        return ParseDouble(stored, v) ? Format(format, v) : stored;
    }
    case FieldKind::ListIndex:
    case FieldKind::Radio:
    {
        long v = 0;
        // With listOffset 1 a stored "3" shows index 2. Unreadable text becomes -1 and so ends at
        // the fallback.
        long index = ParseInt(stored, v) ? v - f.listOffset : -1;
        if (!f.listValues.empty())
        {
            // An explicit value list replaces the offset rule: with values 10, 20, 50 a stored
            // "20" shows index 1. If a value occurs twice, the last index wins.
            index = -1;
            for (size_t i = 0; i < f.listValues.size(); ++i)
                if (ParseInt(stored, v) && f.listValues[i] == v)
                    index = static_cast<long>(i);
        }
        if (index < 0 || index >= f.listCount)
            index = f.listFallback;
        return Format("%.0f", static_cast<double>(index));
    }
    case FieldKind::TextList:
    {
        const int index = TextListIndex(f, stored);
        return index >= 0 ? f.choices[static_cast<size_t>(index)] : stored;
    }
    default: return stored;
    }
}

CString RangeText(const PropertyField& f)
{
    return CString("The value must be between ") + Format("%g", f.minimum) + " and " + Format("%g", f.maximum) + ".";
}
} // namespace

PropertyField CheckField(UINT id, const char* name, const char* caption, const char* def)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Check;
    f.defaultValue = def;
    f.caption = caption;
    return f;
}

PropertyField TextField(UINT id, const char* name, const char* caption, int maxLength)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = FieldKind::Text;
    f.maxLength = maxLength;
    f.caption = caption;
    return f;
}

PropertyField KindField(UINT id, const char* name, FieldKind kind, const char* caption)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = kind;
    f.caption = caption;
    return f;
}

ControlValues CopyIn(const FieldTable& fields, const PropertyValues& values)
{
    ControlValues controls;
    for (const PropertyField& f : fields)
    {
        auto it = values.find(f.name);
        // A name without a stored value shows the field's default, formatted like a stored one.
        controls[f.controlId] = Shown(f, it == values.end() ? f.defaultValue : it->second, f.format);
    }
    return controls;
}

ControlValues Defaults(const FieldTable& fields)
{
    ControlValues controls;
    for (const PropertyField& f : fields)
        controls[f.controlId] = Shown(f, f.defaultValue, f.defaultsFormat ? f.defaultsFormat : f.format);
    return controls;
}

std::vector<FieldError> Validate(const FieldTable& fields, const ControlValues& controls)
{
    std::vector<FieldError> errors;
    for (const PropertyField& f : fields)
    {
        auto it = controls.find(f.controlId);
        const CString text = it == controls.end() ? CString() : it->second;
        const bool ranged = f.minimum != f.maximum;
        // An empty box is valid only where the field gives it a meaning; otherwise a number field
        // refuses it below. A control absent from the map is treated as empty text.
        if (f.lenient || (text.IsEmpty() && !f.emptyMeans.IsEmpty()))
            continue;
        switch (f.kind)
        {
        case FieldKind::Integer:
        {
            long v = 0;
            if (!ParseInt(text, v))
                errors.push_back({f.controlId, f.messageId, "Please enter a whole number."});
            else if (ranged && (v < f.minimum || v > f.maximum))
                errors.push_back({f.controlId, f.messageId, RangeText(f)});
            break;
        }
        case FieldKind::Double:
        {
            double v = 0;
            if (!ParseDouble(text, v))
                errors.push_back({f.controlId, f.messageId, "Please enter a number."});
            else if (ranged && (v < f.minimum || v > f.maximum))
                errors.push_back({f.controlId, f.messageId, RangeText(f)});
            break;
        }
        case FieldKind::Text:
            if (f.maxLength > 0 && text.GetLength() > f.maxLength)
                errors.push_back(
                    {f.controlId, f.messageId, Format("The text may have at most %.0f characters.", f.maxLength)});
            break;
        case FieldKind::ListIndex:
        case FieldKind::Radio:
        {
            long v = 0;
            // -1 passes as "nothing chosen"; with listCount 3 the valid indexes are -1 to 2.
            if (!ParseInt(text, v) || v < -1 || v >= f.listCount)
                errors.push_back({f.controlId, f.messageId, "Please choose one of the list's entries."});
            break;
        }
        case FieldKind::TextList:
        {
            bool listed = false;
            for (const CString& choice : f.choices)
                listed = listed || choice == text;
            if (!listed)
                errors.push_back({f.controlId, f.messageId, "Please choose one of the list's entries."});
            break;
        }
        default: break;
        }
    }
    return errors;
}

void WriteBack(const FieldTable& fields, const ControlValues& controls, const ControlValues& shown,
               PropertyValues& values)
{
    for (const PropertyField& f : fields)
    {
        auto it = controls.find(f.controlId);
        if (it == controls.end())
            continue;
        auto was = shown.find(f.controlId);
        // A stored "0.123456789" shown with "%g" reads "0.123457"; comparing with the shown text
        // keeps the longer one. A name not yet in the values is written even when untouched, which
        // stores its default.
        if (was != shown.end() && was->second == it->second && values.count(f.name))
            continue; // untouched: the stored text stays as read
        CString stored = it->second;
        // Must come before the list branch, where empty text would fail to parse and be stored as
        // index 0.
        if (stored.IsEmpty() && !f.emptyMeans.IsEmpty())
            stored = f.emptyMeans;
        else if (f.kind == FieldKind::Text && f.normalize)
            stored = f.normalize(stored);
        else if (f.kind == FieldKind::ListIndex || f.kind == FieldKind::Radio)
        {
            long index = 0;
            ParseInt(it->second, index);
            if (index < 0)
                continue; // nothing chosen: the stored value stays
            if (!f.listValues.empty())
                stored = Format("%.0f", static_cast<double>(
                                            index < static_cast<long>(f.listValues.size()) ? f.listValues[index] : 0));
            else
                stored = Format("%.0f", static_cast<double>(index + f.listOffset));
        }
        else if (f.kind == FieldKind::Check)
            stored = CString(it->second == "1" ? "1" : "0");
        values[f.name] = stored;
    }
}

int TextListIndex(const PropertyField& field, const CString& stored)
{
    for (size_t i = 0; i < field.choices.size(); ++i)
    {
        const CString& choice = field.choices[i];
        // Among "LPT1" and "COM1" a stored "com" finds index 1. An empty stored text is a prefix
        // of everything and so finds the first entry.
        if (choice.GetLength() >= stored.GetLength() && choice.Left(stored.GetLength()).CompareNoCase(stored) == 0)
            return static_cast<int>(i);
    }
    return field.listFallback >= 0 && field.listFallback < static_cast<int>(field.choices.size()) ? field.listFallback
                                                                                                  : -1;
}

bool IsFieldEnabled(const PropertyField& field, const ControlValues& controls)
{
    return !field.enabled || field.enabled(controls);
}

ControlValues InitialControls(const PropertySheetPage& page, const PropertyValues& values)
{
    ControlValues controls = CopyIn(page.fields, values);
    if (page.onInit)
        page.onInit(controls);
    return controls;
}

ControlValues DefaultControls(const PropertySheetPage& page, const ControlValues& current)
{
    ControlValues controls = current;
    const ControlValues defaults = Defaults(page.fields);
    for (const PropertyField& f : page.fields)
        if (!f.keepOnDefaults)
            controls[f.controlId] = defaults.at(f.controlId);
    if (page.onDefaults)
        page.onDefaults(controls);
    return controls;
}

BOOL AcceptPropertySheet(PropertySheetRun& run, const std::vector<ControlValues>& controls,
                         const std::vector<ControlValues>& opened, int& errorPage, FieldError& error)
{
    errorPage = -1;
    error = FieldError{};
    // A page without a matching set of controls is left out of all the passes below.
    const size_t count = std::min(run.pages.size(), controls.size());
    auto shown = [&](size_t i) { return i < run.pagesShown.size() && run.pagesShown[i]; };
    for (size_t i = 0; i < count; ++i)
    {
        if (!shown(i))
            continue; // a page never shown keeps what the builder gave it
        const PropertySheetPage& page = run.pages[i];
        // A page's own validate replaces the table's checks entirely; it isn't run in addition to
        // them.
        const std::vector<FieldError> errors =
            page.validate ? page.validate(controls[i]) : Validate(page.fields, controls[i]);
        if (errors.empty())
            continue;
        errorPage = static_cast<int>(i);
        error = errors.front();
        return FALSE;
    }
    // The write-back goes to a copy, so a refusal further down leaves the run's values as they
    // were.
    PropertyValues values = run.values;
    for (size_t i = 0; i < count; ++i)
        if (shown(i))
            WriteBack(run.pages[i].fields, controls[i], i < opened.size() ? opened[i] : ControlValues(), values);
    // A separate pass after all pages are written: where fields share a name, the check sees the
    // final value and not one that a later page replaces.
    for (size_t i = 0; i < count; ++i)
    {
        if (!shown(i))
            continue;
        for (const PropertyField& f : run.pages[i].fields)
        {
            const auto stored = values.find(f.name);
            if (!f.check || stored == values.end())
                continue;
            const auto before = run.values.find(f.name);
            if (before != run.values.end() && before->second == stored->second)
                continue; // as it was: a value kept is not refused here
            const CString why = f.check(stored->second);
            if (why.IsEmpty())
                continue;
            errorPage = static_cast<int>(i);
            error = FieldError{f.controlId, 0, why};
            return FALSE;
        }
    }
    // On this refusal errorPage is still -1 and the error is empty, which tells it apart from a
    // field's error.
    if (run.sheetCheck && !run.sheetCheck(values, run.pagesShown))
        return FALSE;
    run.values = std::move(values);
    return TRUE;
}

namespace
{
PropertySheetRunner& Runner()
{
    // Built on first use, so a runner can be installed even while other static objects are still
    // being initialised.
    static PropertySheetRunner runner;
    return runner;
}
} // namespace

void SetPropertySheetRunner(PropertySheetRunner runner)
{
    Runner() = std::move(runner);
}

bool HasPropertySheetRunner()
{
    return static_cast<bool>(Runner());
}

bool RunPropertySheet(PropertySheetRun& run)
{
    run.pagesShown.resize(run.pages.size(), false); // pages the builder opens stay marked
    if (run.startPage < 0 || run.startPage >= static_cast<int>(run.pages.size()))
        run.startPage = 0;
    // Set before the runner is called, so lastPage names a page even if no runner is installed or
    // it doesn't update it.
    run.lastPage = run.startPage;
    return Runner() && Runner()(run);
}
