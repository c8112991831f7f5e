/*
 * Puts Qt's clipboard behind the application's clipboard text interface, converting between
 * single-byte text and QString on every call. The adapter holds no state, but QGuiApplication must
 * exist before it is used.
 */
#include "gui/framework/QtClipboardText.h"

#include "appcore/ClipboardText.h"
#include "gui/framework/QtText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace
{

class CQtClipboardText : public IClipboardText
{
public:
    void SetText(const CString& text) override { QGuiApplication::clipboard()->setText(ToQString(text)); }
    CString GetText() override { return FromQString(QGuiApplication::clipboard()->text()); }
    void Clear() override { QGuiApplication::clipboard()->clear(); }
};

} // namespace

void InstallQtClipboardText()
{
    SetClipboardText(std::make_unique<CQtClipboardText>());
}
