// The gathered recipe and supply-demand lines of the older result tables
// (QRRECIPE, QRSDSUM) before they are written as RWRECIPE and RWSDSUM; both
// kinds are kept in lists ordered by period, then product or stream.
#pragma once

#include "platform/afx/String.h"

struct CQrRecipe
{
    CQrRecipe(const CString& period, const CString& product, const CString& blendStock)
        : m_strPeriod(period), m_strProduct(product), m_strBlendStock(blendStock)
    {
    }

    CString m_strPeriod;
    CString m_strProduct; // the product, or the group it belongs to
    CString m_strBlendStock;
    int m_nGathered = 0;
    double m_dVolRecipe = 1e30;
    double m_dWgtRecipe = 1e30;
    double m_dVolBlend = 1e30;
    double m_dWgtBlend = 1e30;
    double m_dMarginalValue = 1e30;
    double m_dSum1 = 0;
    double m_dSum2 = 0;

    // Equal periods and products (the blend stock does not count).
    bool IsEqual(const CQrRecipe& o) const { return m_strPeriod == o.m_strPeriod && m_strProduct == o.m_strProduct; }
    bool IsLess(const CQrRecipe& o) const
    {
        const int p = m_strPeriod.Compare(o.m_strPeriod);
        return p < 0 || (p == 0 && m_strProduct.Compare(o.m_strProduct) < 0);
    }
    // -1, 0 or 1, the order of the lists.
    static int Compare(const CQrRecipe& a, const CQrRecipe& b) { return a.IsLess(b) ? -1 : a.IsEqual(b) ? 0 : 1; }
};

struct CQrSDSum
{
    CString m_strPeriod;
    CString m_strStream; // the stream, or its group
    CString m_strVWBasis;
    int m_nGathered = 0;
    double m_dPurchase = 1e30;
    double m_dSubmodel = 1e30;
    double m_dBlending = 1e30;
    double m_dSale = 1e30;
    double m_dBalance = 1e30;
    double m_dMarginalValue = 1e30;
    double m_dVTW = 1e30;
    double m_dSum1 = 1e30;
    double m_dSum2 = 1e30;

    bool IsEqual(const CQrSDSum& o) const { return m_strPeriod == o.m_strPeriod && m_strStream == o.m_strStream; }
    bool IsLess(const CQrSDSum& o) const
    {
        const int p = m_strPeriod.Compare(o.m_strPeriod);
        return p < 0 || (p == 0 && m_strStream.Compare(o.m_strStream) < 0);
    }
    static int Compare(const CQrSDSum& a, const CQrSDSum& b) { return a.IsLess(b) ? -1 : a.IsEqual(b) ? 0 : 1; }
};
