// The bodies of the shortcut distillation model's fuzz targets, shared with
// the ordinary tests that replay their committed corpora.
#pragma once

#include "lib/scd/CrudeDistMdl.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// The model's configuration written and read back (null when it is refused).
inline std::unique_ptr<CCrudeDistMdl> ScdConfigurationAgain(CCrudeDistMdl& model)
{
    const std::string copy = (testsupport::FuzzFolder() / "SCDConfigAgain.scd").string();
    std::string error;
    if (model.WriteConfiguration(copy, kScdConfigVersion) != 0)
        return nullptr;
    return CCrudeDistMdl::CreateSCDControlInstance(copy, error);
}

// The bytes as a shortcut distillation configuration file (.scd): what reads
// is written and read back to the same values, whatever the order of the
// file's records (the configuration's text holds every value the model keeps,
// numbers with all their digits).
inline void FuzzScdConfiguration(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "SCDConfig.scd");
    std::string error;
    const std::unique_ptr<CCrudeDistMdl> model = CCrudeDistMdl::CreateSCDControlInstance(path, error);
    if (!model)
    {
        if (error.empty())
            std::abort();
        return;
    }
    const std::unique_ptr<CCrudeDistMdl> again = ScdConfigurationAgain(*model);
    if (!again || again->ConfigurationText(kScdConfigVersion) != model->ConfigurationText(kScdConfigVersion))
        std::abort();
}
