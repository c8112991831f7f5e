#include "integration/ServerListModel.h"

#include "integration/assay/IntegratorWrapper.h"

#include "model/QuorWinGlobalOptions.h"

namespace
{

std::vector<CString> ToVector(const CStringList& list)
{
    std::vector<CString> out;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        out.push_back(list.GetNext(p));
    return out;
}

void FromVector(CStringList& list, const std::vector<CString>& values)
{
    list.RemoveAll();
    for (const CString& v : values)
        list.AddTail(v);
}

} // namespace

CServerListModel::CServerListModel(CQuorWinGlobalOptions& options) : m_options(options) {}

std::vector<CString> CServerListModel::Names() const
{
    return ToVector(m_options.SvcServers);
}

std::vector<CString> CServerListModel::Addresses() const
{
    return ToVector(m_options.SvcServerAndPorts);
}

void CServerListModel::Say(const CString& text)
{
    m_messages.push_back(text);
    if (message)
        message(text);
}

void CServerListModel::Open()
{
    m_bDontShowChecked = m_bDontShowBeforeSending;
    m_strPort.Empty();
    m_strServerName.Empty();
    m_strDisplayName.Empty();
    m_strAddress.Empty();
    m_nSelected = -1;
    m_bSendToThisServer = IsDefaultServer(m_strDisplayName);
}

bool CServerListModel::IsDefaultServer(const CString& name) const
{
    return name == m_options.SvcServerNickNameDefault;
}

std::vector<CString> CServerListModel::ListLines() const
{
    std::vector<CString> lines;
    for (const CString& n : Names())
        lines.push_back(IsDefaultServer(n) ? CString(kDefaultMarker) + n : n);
    return lines;
}

CString CServerListModel::StripCharacters(const CString& text, const char* characters)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::strchr(characters, text[i]))
            out += text[i];
    return out;
}

void CServerListModel::SetFields(const CString& displayName, const CString& serverName, const CString& port)
{
    m_strDisplayName = StripCharacters(displayName, kDefaultMarker);
    m_strServerName = StripCharacters(serverName, ":");
    m_strPort = StripCharacters(port, ":");
}

void CServerListModel::ReadFields()
{
    m_strDisplayName.Trim();
    m_strServerName.Trim();
    m_strPort.Trim();
    m_strAddress = m_strServerName + ":" + m_strPort;
}

bool CServerListModel::Complete() const
{
    CString d = m_strDisplayName, s = m_strServerName, p = m_strPort;
    d.Trim();
    s.Trim();
    p.Trim();
    return !d.IsEmpty() && !s.IsEmpty() && !p.IsEmpty();
}

bool CServerListModel::CanAddOrTest() const
{
    return !m_strDisplayName.IsEmpty() && !m_strServerName.IsEmpty() && !m_strPort.IsEmpty();
}

void CServerListModel::ClearFields()
{
    m_strDisplayName.Empty();
    m_strServerName.Empty();
    m_strPort.Empty();
    m_bSendToThisServer = false;
    m_nSelected = -1;
    ReadFields();
}

void CServerListModel::SelectLine(int line)
{
    m_nSelected = -1;
    const std::vector<CString> lines = ListLines();
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return;
    CString text = lines[line];
    if (text.Left(1) == kDefaultMarker)
        text = text.Mid(1);
    const std::vector<CString> names = Names(), addresses = Addresses();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
        {
            m_nSelected = static_cast<int>(i);
            m_strDisplayName = names[i];
            m_strAddress = i < addresses.size() ? addresses[i] : CString();
            const int colon = m_strAddress.Find(':');
            m_strServerName = colon >= 0 ? m_strAddress.Left(colon) : m_strAddress;
            m_strPort = colon >= 0 ? m_strAddress.Mid(colon + 1) : CString();
            break;
        }
    m_bSendToThisServer = IsDefaultServer(m_strDisplayName);
}

void CServerListModel::MakeDefault(bool on, const CString& oldName)
{
    if (on)
    {
        m_options.SvcServerNickNameDefault = m_strDisplayName;
        m_options.SvcServerAndPortDefault = m_strAddress;
    }
    else if (!oldName.IsEmpty() && IsDefaultServer(oldName))
    {
        m_options.SvcServerNickNameDefault.Empty();
        m_options.SvcServerAndPortDefault.Empty();
    }
}

bool CServerListModel::AddOrUpdate()
{
    ReadFields();
    std::vector<CString> names = Names(), addresses = Addresses();
    if (m_nSelected < 0)
    {
        if (!Complete())
        {
            Say("Please complete all entry boxes before adding.");
            return false;
        }
        for (const CString& n : names)
            if (n == m_strDisplayName)
            {
                Say("Service Name \"" + m_strDisplayName + "\" already exists! Cannot Add");
                return false;
            }
        names.push_back(m_strDisplayName);
        addresses.push_back(m_strAddress);
        FromVector(m_options.SvcServers, names);
        FromVector(m_options.SvcServerAndPorts, addresses);
        if (m_bSendToThisServer)
            MakeDefault(true, CString());
    }
    else
    {
        if (m_nSelected >= static_cast<int>(names.size()))
            return false;
        const CString oldName = names[m_nSelected];
        names[m_nSelected] = m_strDisplayName;
        if (m_nSelected < static_cast<int>(addresses.size()))
            addresses[m_nSelected] = m_strAddress;
        FromVector(m_options.SvcServers, names);
        FromVector(m_options.SvcServerAndPorts, addresses);
        MakeDefault(m_bSendToThisServer, oldName);
    }
    m_nSelected = -1;
    ClearFields();
    return true;
}

void CServerListModel::Delete()
{
    std::vector<CString> names = Names(), addresses = Addresses();
    if (m_nSelected >= 0 && m_nSelected < static_cast<int>(names.size()) && names[m_nSelected] == m_strDisplayName)
    {
        if (IsDefaultServer(names[m_nSelected]))
        {
            m_options.SvcServerNickNameDefault.Empty();
            m_options.SvcServerAndPortDefault.Empty();
        }
        names.erase(names.begin() + m_nSelected);
        if (m_nSelected < static_cast<int>(addresses.size()))
            addresses.erase(addresses.begin() + m_nSelected);
        FromVector(m_options.SvcServers, names);
        FromVector(m_options.SvcServerAndPorts, addresses);
    }
    m_nSelected = -1;
    ClearFields();
}

void CServerListModel::New()
{
    m_strPort.Empty();
    m_strServerName.Empty();
    m_strDisplayName.Empty();
    m_nSelected = -1;
    m_bSendToThisServer = IsDefaultServer(m_strDisplayName);
}

bool CServerListModel::Test(const CString& modelFolder)
{
    ReadFields();
    if (!Complete())
    {
        Say("Please complete all entry boxes before Testing Connection.");
        return false;
    }
    assay::IntegratorPtr wrapper(assay::IQuorIntegratorWrapper::CreateInstance());
    if (!wrapper)
    {
        Say("The integrator component is not available on this platform; the connection was not tested.");
        return false;
    }
    wrapper->Connect(0, modelFolder.str(), 0, m_strAddress.str());
    const bool ok = wrapper->Test();
    if (ok)
        Say("Testing connection successful!");
    return ok;
}

bool CServerListModel::Ok()
{
    ReadFields();
    if (!m_strDisplayName.IsEmpty() && !m_strAddress.IsEmpty() && Complete())
        AddOrUpdate();
    if (!m_options.SvcServerNickNameDefault.IsEmpty() && !m_options.SvcServerAndPortDefault.IsEmpty())
    {
        m_bDontShowBeforeSending = m_bDontShowChecked;
        return true;
    }
    Say("No Default Service Set.\nYou will not be able to send data until that is completed.");
    return false;
}
