// The rules of dialog 211, "QUOR Simulation Interface Server", without its
// window: the server's type and texts, which fields each type uses, the
// sheets a type's workbook must have, and what OK writes into the server.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CServer;
class CQuorModelFile;

class CSIServerDlgModel
{
public:
    struct TypeItem
    {
        int type;
        CString text;
    };
    // The five types with their texts, sorted by text as the box shows them.
    static std::vector<TypeItem> TypeItems();

    // Which fields the selected type enables.
    struct Enabled
    {
        bool user = false;
        bool password = false;
        bool spreadsheet = true;
        bool program = false;
        bool parameters = false;
        bool modelFile = false;
        bool machine = false;
        bool version = false;
        bool macro = false;
    };

    CSIServerDlgModel(CServer& server, const CQuorModelFile& model);

    void OnInitDialog();
    Enabled UpdateControls() const;
    // The model's folder, where the browse dialogs start.
    CString ModelFolder() const;
    // TRUE: the server holds the type and the texts (the fields its type
    // does not use emptied) and the dialog closes. Refusals are warnings.
    bool OnOK();

    // A workbook chosen with the spreadsheet's browse button: its sheets are
    // read and checked for the type; a user-program server picks one sheet
    // (pickSheet; false: the field stays). TRUE when the field changed.
    bool OnBrowseSpreadsheet(const CString& path,
                             const std::function<bool(const std::vector<CString>& sheets, CString& sheet)>& pickSheet);
    // A chosen user program or model file, relative to the model folder.
    void OnBrowseProgram(const CString& path);
    void OnBrowseModelFile(const CString& path);

    // The sheets the type's workbook needs, in the order they are checked.
    static std::vector<CString> RequiredSheets(int type, bool nonlinearModel);
    // The first required sheet the names lack ("Input" and "Output" are also
    // found in capitals, the others only as written); empty when none.
    static CString MissingSheet(int type, bool nonlinearModel, const std::vector<CString>& sheets);

    // The controls: the type (item data of 16168) and edits 1203, 274,
    // 1201, 1202, 1204, 1205, 1206, 1210, 1211.
    int m_nType = 3;
    CString m_strUser;
    CString m_strPassword;
    CString m_strSpreadsheet;
    CString m_strProgram;
    CString m_strParameters;
    CString m_strModelFile;
    CString m_strMachine;
    CString m_strVersion;
    CString m_strMacro;

private:
    CServer& m_server;
    const CQuorModelFile& m_model;
};
