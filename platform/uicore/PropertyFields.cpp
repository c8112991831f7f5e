#include "platform/uicore/PropertyFields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
bool ParseDouble(const CString& text, double& value)
{
    const char* begin = text.GetString();
    while (*begin == ' ')
        ++begin;
    if (!*begin)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    while (end && *end == ' ')
        ++end;
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool ParseInt(const CString& text, long& value)
{
    double d = 0;
    if (!ParseDouble(text, d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        return false;
    value = static_cast<long>(d);
    return true;
}

CString Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return CString(buffer);
}

CString Shown(const PropertyField& f, const CString& stored)
{
    switch (f.kind)
    {
    case FieldKind::Check: return stored == "1" ? CString("1") : CString("0");
    case FieldKind::Integer:
    {
        long v = 0;
        return ParseInt(stored, v) ? Format("%.0f", static_cast<double>(v)) : stored;
    }
    case FieldKind::Double:
    {
        double v = 0;
        return ParseDouble(stored, v) ? Format(f.format, v) : stored;
    }
    case FieldKind::ListIndex:
    case FieldKind::Radio:
    {
        long v = 0;
        long index = ParseInt(stored, v) ? v - f.listOffset : -1;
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

ControlValues CopyIn(const FieldTable& fields, const PropertyValues& values)
{
    ControlValues controls;
    for (const PropertyField& f : fields)
    {
        auto it = values.find(f.name);
        controls[f.controlId] = Shown(f, it == values.end() ? f.defaultValue : it->second);
    }
    return controls;
}

ControlValues Defaults(const FieldTable& fields)
{
    ControlValues controls;
    for (const PropertyField& f : fields)
        controls[f.controlId] = Shown(f, f.defaultValue);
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
            if (!ParseInt(text, v) || v < 0 || v >= f.listCount)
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
        if (was != shown.end() && was->second == it->second && values.count(f.name))
            continue; // untouched: the stored text stays as read
        CString stored = it->second;
        if (f.kind == FieldKind::ListIndex || f.kind == FieldKind::Radio)
        {
            long index = 0;
            ParseInt(it->second, index);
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
