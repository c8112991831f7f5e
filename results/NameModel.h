// One entry of the model-name list of a nonlinear run: a model whose
// solution the nonlinear solve driver exports, found by its name (a local
// model's code or its plant alias; empty for the one entry of a model that
// is not global).
#pragma once

#include "platform/afx/String.h"

class CNameModel
{
public:
    explicit CNameModel(const CString& strName) : m_strName(strName) {}

    CString m_strName;      // the sort key of the list
    CString m_strModelName; // the model file's name
    int m_nModelIndex = -1; // the local model's index; -1 for a model that is not global
    float m_fVTW = 0.0f;    // the model's VTW setting
};
