#include "model/settings/ModelSettingConvert.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
// A stand-in for the model file object: the two members the converter reads.
struct FakeModelFile
{
    CModelSettingValues m_settings;
    CString m_strVersion;
};

// Reads one file's settings the way the model file reader does: each setting
// is offered to the converter and stored only when it declines.
void ReadSettings(ModelSettingConvert& convert, FakeModelFile& model, const char* version,
                  std::optional<const char*> breakersValue)
{
    model.m_strVersion = version;
    convert.Attach(&model);
    POSITION pos = nullptr;
    auto offer = [&](const char* name, const char* value)
    {
        if (!convert.ConvertSetting(name, value, pos))
            model.m_settings.m_list.SetValueTextByName(name, value, pos);
    };
    offer("MAXPASS", "12");
    if (breakersValue)
        offer("QLAV_IncludeInfeasibilityBreakers", *breakersValue);
    convert.Finish();
}

TEST(ModelSettingConvert, InfeasibilityBreakersOfOlderFiles)
{
    struct
    {
        const char* version;
        std::optional<const char*> value;
        int include;
        int option;
    } cases[] = {
        {"17.9.0", "4", 4, 0},                              // current files are read unchanged
        {"18.1.0", "2", 2, 0},          {"9.0", "4", 4, 0}, // texts compare byte by byte: "9.0" is later
        {"17.8.5", "1", 1, 1},          {"17.8.5", "0", 1, 0},    {"17.8.5", "2", 0, 0},
        {"17.8.5", "3", 1, 0},          {"17.8.5", "4", 1, 1},    {"17.8.5", "7", 1, 7},
        {"17.8.5", std::nullopt, 1, 3}, {"", std::nullopt, 1, 3}, // no Version element: converted
        {"17.9.0", std::nullopt, 1, 0},
    };
    for (const auto& c : cases)
    {
        auto model = std::make_unique<FakeModelFile>();
        ModelSettingConvert convert;
        ReadSettings(convert, *model, c.version, c.value);
        EXPECT_EQ(12, model->m_settings.m_MAXPASS.GetValue());
        EXPECT_EQ(c.include, model->m_settings.m_QLAV_IncludeInfeasibilityBreakers.GetValue())
            << c.version << " " << (c.value ? *c.value : "-");
        EXPECT_EQ(c.option, model->m_settings.m_QLAV_InfeasibilityBreakersOption.GetValue())
            << c.version << " " << (c.value ? *c.value : "-");
    }
}

TEST(ModelSettingConvert, NameInAnyCaseAndFilesWithoutSettings)
{
    auto model = std::make_unique<FakeModelFile>();
    ModelSettingConvert convert;
    model->m_strVersion = "17.0.0";
    convert.Attach(&model->m_settings, &model->m_strVersion);
    POSITION pos = nullptr;
    EXPECT_TRUE(convert.ConvertSetting("QLAV_INCLUDEINFEASIBILITYBREAKERS", "4", pos));
    EXPECT_EQ(1, model->m_settings.m_QLAV_InfeasibilityBreakersOption.GetValue());
    EXPECT_FALSE(convert.IsPending());

    // A file without any setting, read first: nothing changes, whatever its version.
    auto fresh = std::make_unique<FakeModelFile>();
    ModelSettingConvert first;
    fresh->m_strVersion = "1.0";
    first.Attach(fresh.get());
    first.Finish();
    EXPECT_EQ(0, fresh->m_settings.m_QLAV_InfeasibilityBreakersOption.GetValue());
    EXPECT_EQ(CString("99.9.9"), first.GetVersion());

    // Without an attached model nothing is converted.
    ModelSettingConvert detached;
    EXPECT_FALSE(detached.ConvertSetting("QLAV_IncludeInfeasibilityBreakers", "4", pos));
}
} // namespace
