// What the flowsheet tests share: headless services with a run log and a
// message presenter the test reads back, a temporary folder, and the
// program's state put back afterwards.
#pragma once

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

class FlowsheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get().ResetToHeadless();
        auto log = std::make_unique<CHeadlessRunLog>();
        m_log = log.get();
        Services::Get().SetRunLog(std::move(log));
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
    }
    void TearDown() override
    {
        SetMessagePresenter(m_previous);
        SetFlowsheetPeriodChooser(nullptr);
        Services::Get().ResetToHeadless();
    }
    CString Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_folder / name, std::ios::binary) << text;
        return CString((m_folder / name).c_str());
    }
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& m : m_presenter.GetMessages())
            texts.push_back(m.text);
        return texts;
    }
    // Whether a run-log line holds the words.
    bool Logged(const char* words) const
    {
        for (const RunLogLine& line : m_log->GetLines())
            if (line.text.Find(words) >= 0)
                return true;
        return false;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"flowsheet"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CHeadlessRunLog* m_log = nullptr;
};
