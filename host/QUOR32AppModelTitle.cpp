/*
 * Splits a model title over three settings of 24 characters each, so 72 is the longest title
 * accepted; the length is tested before trailing blanks are trimmed.
 */
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"

BOOL CQUOR32App::SetModelTitle(const CString& title)
{
    if (title.IsEmpty() || title.GetLength() > 72)
        return FALSE;
    if (!m_model)
        return FALSE;
    CString trimmed = title;
    trimmed.TrimRight(' ');
    CModelSettingValues& s = m_model->m_settings;
    CSettingStr* parts[] = {&s.m_TITLE1, &s.m_TITLE2, &s.m_TITLE3};
    // A title of 30 characters puts 24 in the first part and 6 in the second; the third is set
    // empty, which clears an older text.
    for (int i = 0; i < 3; ++i)
        parts[i]->SetValue(trimmed.Mid(i * 24, 24));
    return TRUE;
}
