#include "appcore/ClipboardText.h"

namespace
{

class CBufferClipboard : public IClipboardText
{
public:
    void SetText(const CString& text) override { m_text = text; }
    CString GetText() override { return m_text; }
    void Clear() override { m_text.Empty(); }

private:
    CString m_text;
};

std::unique_ptr<IClipboardText>& Installed()
{
    static std::unique_ptr<IClipboardText> clipboard = std::make_unique<CBufferClipboard>();
    return clipboard;
}

} // namespace

IClipboardText& GetClipboardText()
{
    return *Installed();
}

void SetClipboardText(std::unique_ptr<IClipboardText> clipboard)
{
    Installed() = clipboard ? std::move(clipboard) : std::make_unique<CBufferClipboard>();
}

CString TakeClipboardText()
{
    IClipboardText& clipboard = GetClipboardText();
    const CString text = clipboard.GetText();
    clipboard.Clear();
    return text;
}
