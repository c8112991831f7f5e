#include "model/Server.h"

#include "util/PathUtils.h"

void CServer::CopyFrom(const CServer& other)
{
    m_strUser = other.m_strUser;
    m_strPassword = other.m_strPassword;
    m_strServerVersion = other.m_strServerVersion;
    m_strMachine = other.m_strMachine;
    m_strSpreadSheetFile = other.m_strSpreadSheetFile;
    m_strProgram = other.m_strProgram;
    m_strModelFile = other.m_strModelFile;
    m_strMacro = other.m_strMacro;
    m_strParameters = other.m_strParameters;
    m_nEnabled = other.m_nEnabled;
    m_nServerType = other.m_nServerType;
    m_strSealedPassword = other.m_strSealedPassword;
    m_strSealedFor = other.m_strSealedFor;
}

CString CServer::GetOutputFileName() const
{
    CString file, part;
    SplitSourceText(m_strSpreadSheetFile, file, part);
    CString name = GetPathFileTitle(file);
    if (m_nServerType == 1 && !part.IsEmpty())
    {
        name += "_";
        name += part;
    }
    name += "_Out.txt";
    return name;
}
