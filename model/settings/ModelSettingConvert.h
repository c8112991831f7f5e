// Rewrites settings of model files written by earlier program versions while
// their Settings section is read. One rule is in force: before version
// "17.9.0" the nonlinear solve's infeasibility breakers were chosen by
// QLAV_IncludeInfeasibilityBreakers; since then by QLAV_InfeasibilityBreakersOption.
// Versions compare as texts, byte by byte (so "9.0" counts as later than "17.9.0").
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CModelSettingValues;

class ModelSettingConvert : public CObject
{
public:
    ModelSettingConvert() = default;

    // Before a Settings section is read: the settings that receive conversions
    // and the version text of the file being read (empty while the file has
    // shown no Version element). Both must outlive the reading.
    void Attach(CModelSettingValues* pSettings, const CString* pFileVersion);
    // The same for a model file object (its m_settings and m_strVersion).
    template <class TModelFile>
    void Attach(TModelFile* pModel)
    {
        Attach(&pModel->m_settings, &pModel->m_strVersion);
    }

    // TRUE when the setting has been dealt with and the reader must not store
    // it the normal way; FALSE to store it as usual.
    BOOL ConvertSetting(CString strName, CString strValue, POSITION& rPos);
    // After the whole document: sets what an old file lacked.
    void Finish();

    const CString& GetVersion() const { return m_strVersion; }
    bool IsPending() const { return m_bPending; }

    static constexpr const char* kNoVersion = "99.9.9";
    static constexpr const char* kBreakersVersion = "17.9.0";

private:
    BOOL ConvertInfeasibilityBreakers(const CString& strName, const CString& strValue, POSITION& rPos);

    bool m_bPending = false;
    CModelSettingValues* m_pSettings = nullptr;
    const CString* m_pFileVersion = nullptr;
    CString m_strVersion = kNoVersion;
};
