// The XML members on a model with property formulas and user equations: the
// texts read back through the model file's own section readers.
#include "integration/automation/AutomationAppAdapter.h"
#include "integration/automation/DocumentAutomation.h"

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "run/ServiceInstallation.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyFormulaSection.h"
#include "model/nonlinear/UserEquationSection.h"
#include "platform/afx/Codepage.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
class AutomationXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        InstallAutomationAppState(theApp);
        theApp.LoadSettings();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(FALSE);
        const fs::path folder = m_home.path() / "handwritten";
        fs::create_directories(folder);
        fs::copy_file(testsupport::TestDataDir() / "model" / "handwritten" / "QuorModel.qorx",
                      folder / "QuorModel.qorx");
        ASSERT_TRUE(m_doc.OpenModel(CString(folder.string().c_str())));
    }
    void TearDown() override
    {
        SetMessagePresenter(m_previous);
        EnableMessageBoxes(TRUE);
        theApp.m_bUnattended = false;
        Services::Get().ResetToHeadless();
    }

    // The text as a document, its declaration as the program writes it.
    static CXmlElement Load(CXmlDocument& doc, const CString& text)
    {
        EXPECT_EQ(text.Find("<?xml version = \"1.0\" encoding = \"UTF-8\"?>"), 0) << text.str();
        EXPECT_TRUE(doc.LoadFromString(Cp1252ToUtf8(text.Mid(text.Find("?>") + 2).str()))) << text.str();
        return doc.GetRoot();
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"automation-xml"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CDocumentAutomation m_doc;
};

TEST_F(AutomationXmlTest, FormulasAndEquationsReadBackThroughTheModelFileReaders)
{
    const CQuorModelFile& model = *theApp.m_model;
    ASSERT_GT(model.m_formulas.GetSize(), 0);
    ASSERT_GT(model.m_userEquations.GetSize(), 1);

    CString formulas;
    m_doc.GetPropertyCalculator(&formulas);
    CXmlDocument formulaDoc;
    const CXmlElement dataInfo = Load(formulaDoc, formulas);
    ASSERT_TRUE(dataInfo);
    EXPECT_EQ(dataInfo.GetName(), "DataInfo");
    const CXmlElement modelElement = dataInfo.GetChild("Model");
    ASSERT_TRUE(modelElement);
    CPropertyFormulaArray read;
    ReadFormulas(modelElement, read, TRUE);
    ASSERT_EQ(read.GetSize(), model.m_formulas.GetSize());
    EXPECT_EQ(read[0]->m_strPropertyName, model.m_formulas[0]->m_strPropertyName);

    CString equations;
    m_doc.GetNonlinearEquations(&equations);
    CXmlDocument equationDoc;
    const CXmlElement root = Load(equationDoc, equations);
    ASSERT_TRUE(root);
    EXPECT_EQ(root.GetName(), "NonlinearEquations");
    const CXmlElement section = root.GetChild("Model");
    ASSERT_TRUE(section);
    CUserEquationNodeArray nodes;
    CUserEquationVariableArray variables;
    ReadUserEquationSection(section, nodes, variables, TRUE);
    EXPECT_EQ(nodes.GetSize(), model.m_userEquations.GetSize());
    EXPECT_EQ(variables.GetSize(), model.m_userEquationVariables.GetSize());

    CString args;
    CString ranges;
    m_doc.GetPropertyArgs("", model.m_formulas[0]->m_strPropertyName, &args, &ranges);
    CXmlDocument argsDoc;
    const CXmlElement dependent = Load(argsDoc, args);
    ASSERT_TRUE(dependent);
    EXPECT_EQ(dependent.GetName(), "DependentProperties");
    EXPECT_EQ(dependent.GetChildren("Property").size(), 1u);
    EXPECT_EQ(dependent.GetChildText("Property"), "RVI");
    CXmlDocument rangesDoc;
    EXPECT_EQ(Load(rangesDoc, ranges).GetName(), "Ranges");

    // No formula of that name: neither output is written.
    CString untouched = "kept";
    m_doc.GetPropertyArgs("", "NOSUCH", &untouched, &untouched);
    EXPECT_EQ(untouched, "kept");
}
} // namespace
