// The installed foreign-file formats of the database engine (its ISAM
// drivers), read once from the settings store's registry keys
// "SOFTWARE\Microsoft\Jet\4.0\ISAM Formats" (or the 3.5 key) of the local
// machine. On a system without that engine the keys are absent and the list
// is empty, which is noted in the run log rather than shown in a box.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

class CInstalledIsamInfo
{
public:
    CString m_strName;
    CString m_strExportFilter;
    bool m_bCanLink = false;
    bool m_bOneTablePerFile = false;
    bool m_bSupportsLongNames = false;
    bool m_bCreateDBOnExport = false;
    LONG m_nIsamType = 0;
};

class CInstalledIsams
{
public:
    explicit CInstalledIsams(bool jet35Only = false);

    // Case-insensitive; nullptr when the format is not installed.
    const CInstalledIsamInfo* FindIsam(const CString& name) const;
    // ".csv" for "Text"; else the extension of the export filter ("(*.xls)"
    // gives ".xls"); empty when the format is not installed.
    CString GetIsamFileExtension(const CString& name) const;
    void GetIsamNames(std::vector<CString>& names) const;
    int GetCount() const { return static_cast<int>(m_formats.size()); }

private:
    std::vector<std::unique_ptr<CInstalledIsamInfo>> m_formats;
};
