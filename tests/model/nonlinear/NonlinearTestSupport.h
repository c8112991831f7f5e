// Shared helpers of the nonlinear-section tests: fixtures, a document holding
// one section, and a presenter that records the boxes and notices shown.
#pragma once

#include "platform/xml/XmlDocument.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(QUOR_TEST_DATA_DIR) + "/model/nonlinear/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the text and answers the root's child of the given name.
inline CXmlElement LoadSection(CXmlDocument& doc, const std::string& text, LPCTSTR sectionName)
{
    EXPECT_TRUE(doc.LoadFromString(text)) << doc.GetLastError().Describe().GetString();
    return doc.GetRoot().GetChild(sectionName);
}

// Records what is shown while it lives, with message boxes on whatever an
// earlier test left; notices need a main window to show.
class CapturedMessages
{
public:
    CapturedMessages()
    {
        m_presenter.SetHasMainWindow(TRUE);
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        m_previousEnabled = AreMessageBoxesEnabled();
        EnableMessageBoxes(TRUE);
    }
    ~CapturedMessages()
    {
        EnableMessageBoxes(m_previousEnabled);
        SetMessagePresenter(m_previous);
    }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    const std::vector<MessageBoxRequest>& Messages() const { return m_presenter.GetMessages(); }
    CString Text(size_t i) const { return m_presenter.GetMessages().at(i).text; }

private:
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    BOOL m_previousEnabled = TRUE;
};
