// The integration server dialog without its window: the servers of the
// program options (display name and "server:port" address), the default
// server, and the option that skips the confirmation before sending. Every
// add, update and delete changes the program options at once; Cancel does
// not undo them. The window (integration/gui) binds its controls to this.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CQuorWinGlobalOptions;

class CServerListModel
{
public:
    explicit CServerListModel(CQuorWinGlobalOptions& options);

    // Set by the caller before the dialog opens.
    CString m_strCaption;
    CString m_strIntro;
    bool m_bDontShowBeforeSending = false;

    // The edited server and the selection (-1: none).
    CString m_strDisplayName, m_strServerName, m_strPort;
    CString m_strAddress;
    bool m_bSendToThisServer = false; // "Send Data to this Server"
    bool m_bDontShowChecked = false;  // "Do not show this dialog before sending."
    int m_nSelected = -1;
    static constexpr const char* kDefaultMarker = "*";

    // Messages shown to the user (a plain box with OK); the window installs
    // its own, headless they are collected.
    std::function<void(const CString&)> message;
    std::vector<CString> m_messages;

    // The dialog opens: empty fields, no selection, "Send Data to this
    // Server" checked when no default server is set.
    void Open();
    // The list box's lines: the display names, the default one marked.
    std::vector<CString> ListLines() const;
    // The three edits changed: "*" is dropped from the display name, ":"
    // from the server name and the port.
    static CString StripCharacters(const CString& text, const char* characters);
    void SetFields(const CString& displayName, const CString& serverName, const CString& port);

    void SelectLine(int line);
    bool AddOrUpdate(); // Add/Update
    void Delete();
    void New();
    // Test: the integrator component answers for the address.
    bool Test(const CString& modelFolder);
    // OK: TRUE when the dialog may close (a default server is set).
    bool Ok();

    bool CanAddOrTest() const;
    bool CanDelete() const { return CanAddOrTest() && m_nSelected >= 0; }
    bool CanStartNew() const { return m_nSelected >= 0; }
    bool IsDefaultServer(const CString& name) const;

    std::vector<CString> Names() const;
    std::vector<CString> Addresses() const;

private:
    void Say(const CString& text);
    void ReadFields();
    bool Complete() const;
    void ClearFields();
    void MakeDefault(bool on, const CString& oldName);

    CQuorWinGlobalOptions& m_options;
};
