// The window forms of the schedule's stream qualities (dialog 290) and
// batch information (dialog 249) over their models; both only show.
#pragma once

#include "schedule/document/SchedInfoDialogs.h"

#include <QDialog>

#include <memory>

class CSchedDoc;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CSxQualityInfoDlg : public QDialog
{
    Q_OBJECT

public:
    CSxQualityInfoDlg(const CSchedDoc& doc, const CString& preselect, QWidget* parent = nullptr);

private:
    void FillQualities();

    CSxQualityInfoModel m_model;
    QTreeWidget* m_streams;
    QTreeWidget* m_qualities;
};

class CBatchInfo : public QDialog
{
    Q_OBJECT

public:
    CBatchInfo(const CVRKUnitObject& unit, const CVRKBatchObject& batch, const CSchedDoc& doc,
               QWidget* parent = nullptr);

private:
    void ShowSwitches();
    void OpenQualities();

    const CSchedDoc& m_doc;
    CBatchInfoModel m_model;
    QTreeWidget* m_list;
    QCheckBox* m_start;
    QCheckBox* m_overlapping;
    QCheckBox* m_last;
    QCheckBox* m_idle;
};
