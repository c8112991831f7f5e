// The body of the fuzz target of an external-model data file (".qorb"),
// shared with the corpus replay of the ordinary test build. The file is
// read over a block the test engine of tests/support/zeqa built, in the
// layout of a program version the input's first byte picks; what it adds
// beyond that block is taken away again after each input.
#pragma once

#include "appcore/ExternalModels.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "nonlinear/externalmodels/ExternalModelHost.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "nonlinear/externalmodels/ZeqaPort.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"
#include "platform/os/Environment.h"
#include "tests/support/AppStateGuard.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The layouts the readers tell apart.
inline const char* const kQorbFuzzVersions[] = {"16.20.0", "16.25.0", "16.26.0", "17.1.5",   "17.1.6",
                                                "17.9.2",  "17.9.5",  "19.7.59", "19.9.112", "20.1.0"};

// The engine with block Y1 (tests/data/zeqa/yield.blk) of model M, made once
// for the process and kept to its end.
class QorbFuzzEngine
{
public:
    // `engine` is the test engine's library, `blockFile` yield.blk.
    QorbFuzzEngine(const std::string& engine, const std::filesystem::path& blockFile)
    {
        EnableMessageBoxes(FALSE);
        m_model = m_guard.SettingsDir() / "model";
        std::filesystem::create_directories(m_model / "engine" / "xeq");
        std::filesystem::copy_file(blockFile, m_model / "yield.blk");
        WriteRegistryString((m_model / "engine").string().c_str(), kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
        WriteRegistryString(m_model.string().c_str(), kZeqaProgramKey, "Directory", HKEY_LOCAL_MACHINE);
        SetEnvironmentVariable(kZeqaHostLibraryEnv, engine.c_str());
        InstallExternalModelHost();
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        if (Services::Get().externalModels().StartEngine(0, 2, 0, "1e-6", Folder()) != IExternalModels::StartOk)
            std::abort(); // the fuzz target needs its engine
        CString block = "Y1";
        if (FindZeqaInstance()->AddBlock(block, "M", "yield.blk", (m_model / "yield.blk").string().c_str(), ZEQA_RTM) !=
            ZEQA_OK)
            std::abort();
        // The instance is let go before the engine library's own statics
        // (made when it was loaded, so ended before this handler's turn
        // would come otherwise) are gone.
        std::atexit([] { Services::Get().SetExternalModels(nullptr); });
    }
    CString Folder() const { return m_model.string().c_str(); }

    // The archive of the model's blocks in the layout of `version`.
    std::vector<uint8_t> Archive(const char* version)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            Services::Get().externalModels().ArchiveModelBlocks("M", Folder(), TRUE, ar, version);
            ar.Close();
        }
        const UINT size = static_cast<UINT>(file.GetLength());
        std::vector<uint8_t> bytes(size);
        file.SeekToBegin();
        file.Read(bytes.data(), size);
        return bytes;
    }

    void Read(const uint8_t* data, size_t size)
    {
        if (size == 0)
            return;
        // A fresh run log for each input: the headless one keeps every line.
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        const char* version = kQorbFuzzVersions[data[0] % std::size(kQorbFuzzVersions)];
        std::vector<BYTE> bytes(data + 1, data + size);
        CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
        try
        {
            CArchive ar(&file, CArchive::load);
            Services::Get().externalModels().ArchiveModelBlocks("M", Folder(), TRUE, ar, version);
            ar.Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
        CZEQAInstance* instance = FindZeqaInstance();
        std::vector<std::pair<CString, CString>> added;
        for (const auto& b : instance->m_blocks)
            if (b->m_strName != "Y1" || b->m_strModelName != "M")
                added.emplace_back(b->m_strName, b->m_strModelName);
        for (const auto& [name, model] : added)
            instance->RemoveBlock(name, model);
        const CZEQABlock* kept = instance->FindBlock("Y1", "M");
        if (kept == nullptr)
            std::abort(); // a damaged file took the block it was read over
        // Every variable the block's lists hold is one the instance has.
        auto owned = [instance](const CUserDefinedEquationVariable* v)
        {
            return std::any_of(instance->m_variables.begin(), instance->m_variables.end(),
                               [v](const auto& own) { return own.get() == v; });
        };
        for (const auto& port : kept->m_ports)
            if (!std::all_of(port->m_variables.begin(), port->m_variables.end(), owned))
                std::abort();
        if (!std::all_of(kept->m_internalVariables.begin(), kept->m_internalVariables.end(), owned))
            std::abort();
    }

private:
    testsupport::AppStateGuard m_guard;
    std::filesystem::path m_model;
};
