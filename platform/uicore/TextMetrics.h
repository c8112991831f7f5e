// Measuring text without a window: the GUI measures with its fonts, tests
// with fixed widths.
#pragma once

#include "platform/afx/String.h"

struct FontSpec
{
    CString face = "Sans";
    int pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool fixedPitch = false;
};

class ITextMetrics
{
public:
    virtual ~ITextMetrics() = default;
    // Width in pixels of the text in the font.
    virtual int TextWidth(const CString& text, const FontSpec& font) const = 0;
    // Height in pixels of a line of the font.
    virtual int LineHeight(const FontSpec& font) const = 0;
};

// Every character has the same width: for tests and headless layouts.
class CFixedTextMetrics : public ITextMetrics
{
public:
    explicit CFixedTextMetrics(int charWidth = 7, int lineHeight = 14)
        : m_charWidth(charWidth), m_lineHeight(lineHeight)
    {
    }
    int TextWidth(const CString& text, const FontSpec&) const override { return text.GetLength() * m_charWidth; }
    int LineHeight(const FontSpec&) const override { return m_lineHeight; }

private:
    int m_charWidth;
    int m_lineHeight;
};
