// The base state of the models' nonlinear lists beside the saved base
// problem ("baseVenk.fil" beside "baseVenk.qvt", "VenkNNNNNN.fil" beside a
// saved case): the current model's lists, then those of every local model
// of the solve, each with its own archive record.
#include "nonlinear/solve/Qlav.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The lists the archive holds, in its order.
std::vector<CQLAV_Vars*> ArchivedLists(CQlav& driver)
{
    std::vector<CQLAV_Vars*> lists;
    if (driver.m_pModel != nullptr)
        lists.push_back(&driver.m_pModel->m_nonlinearVars);
    for (const CNameModel& record : driver.m_NameModels)
        if (record.m_nModelIndex >= 0 && static_cast<std::size_t>(record.m_nModelIndex) < driver.m_ModelFiles.size())
            lists.push_back(&driver.m_ModelFiles[static_cast<std::size_t>(record.m_nModelIndex)]->m_nonlinearVars);
    return lists;
}

} // namespace

bool CQlav::SaveBaseVars(const CString& path, CString& error)
{
    CMemFile memory(64 * 1024);
    try
    {
        CArchive ar(&memory, CArchive::store, 4096);
        for (CQLAV_Vars* lists : ArchivedLists(*this))
            lists->Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        auto guard = CExceptionPtr(e);
        error = "The nonlinear lists could not be stored: " + e->GetErrorText();
        return false;
    }
    CAtomicFile file;
    std::string why;
    const std::string_view bytes(reinterpret_cast<const char*>(memory.GetData()),
                                 static_cast<std::size_t>(memory.GetLength()));
    if (!file.Open(PathToUtf8(path), why) || !file.Write(bytes, why) || !file.Commit(why))
    {
        error = CString("The nonlinear lists could not be saved in ") + path + ": " + why.c_str();
        return false;
    }
    return true;
}

bool CQlav::LoadBaseVars(const CString& path, CString& error)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        error = "No saved nonlinear lists in " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    const std::vector<CQLAV_Vars*> lists = ArchivedLists(*this);
    // A damaged file changes nothing: it is read whole into spare lists
    // first, and into the models' lists only when that succeeded.
    auto load = [&](const std::vector<CQLAV_Vars*>& into)
    {
        CMemFile memory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
        CArchive ar(&memory, CArchive::load, 4096);
        for (CQLAV_Vars* l : into)
            l->Serialize(ar);
        ar.Close();
    };
    try
    {
        std::vector<std::unique_ptr<CQLAV_Vars>> spare;
        std::vector<CQLAV_Vars*> trial;
        for (std::size_t k = 0; k < lists.size(); ++k)
        {
            spare.push_back(std::make_unique<CQLAV_Vars>());
            trial.push_back(spare.back().get());
        }
        load(trial);
        load(lists);
    }
    catch (CException* e)
    {
        auto guard = CExceptionPtr(e);
        error = "The saved nonlinear lists in " + path + " could not be read: " + e->GetErrorText();
        return false;
    }
    return true;
}
