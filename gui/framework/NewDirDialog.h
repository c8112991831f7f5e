// The folder dialog of model copies: it shows the folder the copy comes
// from, lets the user choose the folder the copy goes to and type the new
// name. It starts in the parent of the current folder; Cancel, or the
// no-change flag, puts the current folder back.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QDialog>
#include <QTimer>
#include <QString>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

class NewDirDlg : public QDialog
{
    Q_OBJECT

public:
    // The flag that keeps the current folder whatever the user chose.
    static constexpr DWORD kNoChangeDir = 8;

    explicit NewDirDlg(DWORD flags = 0, QWidget* parent = nullptr);
    // 1 (OK) or 2 (Cancel).
    int DoModal();

    // The folder the copy comes from (the current folder at DoModal).
    const CString& SourcePath() const { return m_source; }
    // Shows or hides the source folder: a new, empty model has none.
    void SetSourceShown(bool shown);
    bool IsSourceShown() const;
    // After OK: the chosen folder and the name typed.
    CString GetFolderPath() const;
    CString GetFileName() const;
    // For the caller and tests: the folder list and the name edit.
    QTreeView* FolderList() const { return m_folders; }
    QLineEdit* NameEdit() const { return m_name; }

private:
    // Makes the folder the dialog starts in the current item, its parents
    // open and the item in sight, while the list still follows it.
    void ShowStartFolder();
    // The model added or moved rows: show the start folder again soon.
    void FollowModel();

    DWORD m_flags;
    QString m_start;
    bool m_following = false;
    bool m_showing = false;
    QTimer m_follow;
    CString m_source;
    QLabel* m_sourceCaption = nullptr;
    QLabel* m_sourceLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QTreeView* m_folders = nullptr;
    QFileSystemModel* m_model = nullptr;
};
