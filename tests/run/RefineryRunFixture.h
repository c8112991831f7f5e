// A copy of the example refinery in a temporary folder, run through host,
// engine library and solver as `quor run` drives them; message boxes are
// silent and collected, and the application's state is put back afterwards.
#pragma once

#include "tests/run/ModelRunFixture.h"

class RefineryRunFixture : public ModelRunFixture
{
protected:
    RefineryRunFixture() : ModelRunFixture("run") {}
    void SetUp() override
    {
        ModelRunFixture::SetUp();
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", Folder()));
    }

    std::filesystem::path Folder() const { return m_home.path() / "Refinery"; }
    std::string Read(const std::string& name) const { return ReadFile(Folder() / name); }
    void Open() { OpenFolder(Folder()); }
};
