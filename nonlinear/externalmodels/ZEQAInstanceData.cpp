// The external-model section of a model's data files and of older model
// files: the instance's settings and, per block, the states and values laid
// over the block as the engine rebuilds it.
#include "nonlinear/externalmodels/ZEQAInstance.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ZeqaLayout.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/TimingTrace.h"

namespace
{
void Warn(BOOL bSilent, const CString& text)
{
    if (!bSilent)
        ShowWarning(text);
}

CString Formatted(const char* format, const CString& value)
{
    CString text;
    text.Format(format, value.GetString());
    return text;
}

// Why a block of the section was not loaded: its name, its file and the engine's answer.
CString BlockNotLoaded(const CString& name, const CString& path, int code)
{
    return Formatted("The external model %s cannot be loaded from ", name) + path + " (" + ZeqaResultText(code) + ")";
}

// The path made relative again to the model directory.
CString Relative(const CString& modelDirectory, const CString& absolute)
{
    return MakeRelativePath(modelDirectory, absolute);
}
} // namespace

void CZEQAInstance::SerializeData(const CString& modelName, const CString& modelDirectory, BOOL bSilent, CArchive& ar,
                                  const CString& version)
{
    const ZeqaLayout layout = ZeqaLayout::Parse(version);
    if (ar.IsStoring())
    {
        ar << m_bExpanded;
        if (layout.A())
            ar << static_cast<int>(m_nInputOutputMap != 0 ? 1 : 0);
        ar << CountBlocksOfModel(modelName);
        if (layout.C())
            ar << m_strPerturbationSize;
        for (auto& block : m_blocks)
        {
            if (block->m_strModelName.CompareNoCase(modelName) != 0)
                continue;
            ar << block->m_strName << block->m_strRelativePath << CString(ZeqaKindName(block->m_nKind));
            block->SerializeData(modelDirectory, bSilent, ar, layout.major, layout.minor, layout.build);
        }
        return;
    }
    // An archive error goes to the section's reader, which names the file
    // and the place and keeps none of the section's blocks.
    {
        ar >> m_bExpanded;
        if (layout.A())
        {
            int map = 0;
            ar >> map;
            m_nInputOutputMap = map != 0 ? 1 : 0;
        }
        int count = 0;
        ar >> count;
        if (layout.C())
            ar >> m_strPerturbationSize;
        for (int i = 0; i < count; ++i)
        {
            CString name, relative, kindName;
            ar >> name >> relative >> kindName;
            const CString absolute = MakeAbsolutePath(modelDirectory, relative);
            const int kind = ZeqaKindFromName(kindName);
            CZEQABlock* block = FindBlock(name, modelName);
            if (block == nullptr)
            {
                CString added = name;
                const int code = AddBlock(added, modelName, Relative(modelDirectory, absolute), absolute, kind);
                block = code == ZEQA_OK ? FindBlock(added, modelName) : nullptr;
                if (block == nullptr)
                {
                    Warn(bSilent, Formatted("Error occurred while adding block for external model %s", name) + " (" +
                                      ZeqaResultText(code) + ")");
                    m_loadFailures.push_back(BlockNotLoaded(name, absolute, code));
                    return;
                }
            }
            block->SerializeData(modelDirectory, bSilent, ar, layout.major, layout.minor, layout.build);
            m_strPerturbationSize = block->m_strPerturbation;
            block->SendInclusion(*this, block->m_bSuppressed);
            if (!block->SendParameters(*this, bSilent))
            {
                Warn(bSilent, "Error occurred while updating parameter values in ZEQA");
                return;
            }
        }
    }
}

void CZEQAInstance::ReadXml(const CXmlElement& section, const CString& modelName, const CString& modelDirectory)
{
    CTimingTrace trace("Processing Zeqa Instance XML");
    for (CXmlElement child = section.FirstChild(); child; child = child.NextSibling())
    {
        const CString tag = child.GetName();
        if (tag == "Expanded")
            m_bExpanded = child.GetText() == "true";
        else if (tag == "InputOutputMap")
            m_nInputOutputMap = child.GetText() == "true" ? 1 : 0;
        else if (tag == "PerturbationSize")
            m_strPerturbationSize = child.GetText();
        else if (tag == "ExternalModel")
        {
            CString name = child.GetChildText("Name");
            const CString absolute = MakeAbsolutePath(modelDirectory, child.GetChildText("Path"));
            const int kind = ZeqaKindFromName(child.GetChildText("ModelType"));
            const CString listed = name;
            if (const int code = AddBlock(name, modelName, Relative(modelDirectory, absolute), absolute, kind);
                code != ZEQA_OK)
            {
                m_loadFailures.push_back(BlockNotLoaded(listed, absolute, code));
                continue;
            }
            CTimingTrace blockTrace("Processing Zeqa Block XML");
            if (CZEQABlock* block = FindBlock(name, modelName))
                block->ReadXml(child);
        }
    }
}
