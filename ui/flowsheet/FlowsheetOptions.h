// The option record of one open flowsheet: how its nodes and streams are
// drawn, labelled, confirmed on drag and printed, with the header texts of
// its data file. Members the layout file keeps are read and written there;
// the program-wide defaults live in the settings store.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

struct CFlowsheetOptions
{
    CString m_strLabelProperty;
    CString m_strColorProperty;
    double m_dColorLimits[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int m_nLayoutReserved = 0;
    BOOL m_bShowPathNames = 1;
    BOOL m_bShowPathRates = 0;
    BOOL m_bShowZeroPathRates = 1;
    BOOL m_bUseLeftSideDrawingStart = 0;
    BOOL m_bUseRightSideDrawingStart = 1;
    BOOL m_bFilledArrows = 0;
    BOOL m_bFullArrows = 0;
    BOOL m_bModelFlowsheet = 0;
    BOOL m_bUseBitmaps = 0;
    BOOL m_bUseCustomBitmaps = 0;
    BOOL m_bShowNodeNames = 1;
    BOOL m_bShowHeel = 1;
    BOOL m_bShowVolume = 1;
    BOOL m_bOpeningVolume = 1;
    BOOL m_bPeriodic = 0;
    BOOL m_bVolumeFlowRates = 0;
    BOOL m_bWeightFlowRates = 0;
    BOOL m_bShowPathDestinations = 0;
    BOOL m_bShowNodeGrid = 0;
    BOOL m_bConfirmNodeMove = 1;
    BOOL m_bConfirmNodeGroup = 1;
    BOOL m_bAutoNodeLineThickness = 1;
    BOOL m_bAutoStreamLineThickness = 1;
    BOOL m_bMinimumNodeHeight = 0;
    BOOL m_bSameNodeHeight = 0;
    BOOL m_bDashedZero = 0;
    BOOL m_bFontsChanged = 0;
    BOOL m_bUseFlx = 1;
    BOOL m_bSaveFlx = 1;
    BOOL m_bHideUninvolvedNodes = 0;
    BOOL m_bPrintLegend = 1;
    BOOL m_bFillPage = 1;
    int m_nMinimumNodeHeight = 5;
    int m_nSameNodeHeight = 10;
    int m_nNodeLineThickness = 2;
    int m_nStreamLineThickness = 1;
    int m_nStreamView = 0; // 0 process streams, 1 utilities, 2 both
    int m_nLegendOrientation = 0;
    double m_dPeriodLength = 0;
    CString m_strPeriodUnit;
    CString m_strWeightUnit;
    CString m_strVolumeUnit;
    CString m_strCompany;
    CString m_strModelName;
    CString m_strTitle;
    CString m_strDate;
    int m_nScreenDpiX = 0;
    int m_nScreenDpiY = 0;
};
