// The blocks' parameter values as a typed parameter list: written as
// "UpdExtModelParams.bin" for the solver processes of a parallel run and
// applied back to the blocks (and the engine) from such a file.
#include "nonlinear/externalmodels/ZEQAInstance.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "lib/nlmodel/NLParameterList.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "platform/os/Path.h"

const char kExternalModelParameterFile[] = "UpdExtModelParams.bin";

bool CZEQAInstance::WriteParameterFile(const CString& path, CString& error) const
{
    NLParameterList list;
    for (const auto& b : m_blocks)
        for (const auto& p : b->m_parameters)
        {
            auto item = NLParameterList::CreateParameter(p->m_strName.str(), b->m_nBlockNumber);
            item->m_nIndex = p->m_nEngineIndex;
            item->m_strText = b->m_strName.str();
            item->m_bExcluded = p->m_bLocked;
            switch (p->m_nParameterType)
            {
            case CUserDefinedParameter::TypeBool: item->SetBool(p->m_bValue); break;
            case CUserDefinedParameter::TypeInteger: item->SetInteger(p->m_nValue); break;
            case CUserDefinedParameter::TypeDouble: item->SetDouble(p->m_dParameterValue); break;
            case CUserDefinedParameter::TypeString: item->SetString(p->m_strValue.str()); break;
            default: continue; // lists and untyped parameters are not passed
            }
            list.AddParameter(std::move(item));
        }
    std::string why;
    if (!list.SaveToFile(PathToUtf8(path), why))
    {
        error = why.c_str();
        return false;
    }
    return true;
}

int CZEQAInstance::ApplyParameterFile(const CString& path, CString& error)
{
    NLParameterList list;
    try
    {
        list.RestoreFromFile(PathToUtf8(path));
    }
    catch (const QVT_Exception& e)
    {
        error = e.what();
        return -1;
    }
    int changed = 0;
    for (auto& b : m_blocks)
        for (size_t i = 0; i < b->m_parameters.size(); ++i)
        {
            CUserDefinedParameter& p = *b->m_parameters[i];
            const NLParameter* item = list.FindParameter(b->m_nBlockNumber, p.m_strName.str());
            if (item == nullptr || item->m_bExcluded || p.m_bLocked)
                continue;
            bool flag = false;
            int number = 0;
            double value = 0;
            std::string text;
            bool taken = false;
            switch (p.m_nParameterType)
            {
            case CUserDefinedParameter::TypeBool: taken = item->GetBool(flag) && (p.m_bValue = flag, true); break;
            case CUserDefinedParameter::TypeInteger:
                taken = item->GetInteger(number) && (p.m_nValue = number, true);
                break;
            case CUserDefinedParameter::TypeDouble:
                taken = item->GetDouble(value) && (p.m_dParameterValue = value, true);
                break;
            case CUserDefinedParameter::TypeString:
                taken = item->GetString(text) && (p.m_strValue = text.c_str(), true);
                break;
            default: break;
            }
            if (!taken)
                continue;
            if (!SetZeqaInstanceParameters(*b, *this, static_cast<int>(i)))
            {
                error = "the engine refused parameter " + p.m_strName + " of block " + b->m_strName;
                return -1;
            }
            ++changed;
        }
    return changed;
}
