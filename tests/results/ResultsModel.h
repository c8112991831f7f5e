// What a test of one model's results export starts from: the results
// services and run records installed and the application's model of that
// name in its folder (made when missing), or the fixture model FIXLP.
#pragma once

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "tests/support/TestData.h"

#include <filesystem>
#include <string>

namespace resultstest
{

inline CQuorModelFile& InstallResultsModel(const std::string& name, const std::filesystem::path& folder)
{
    InstallResultsServices();
    InstallRunRecords();
    std::filesystem::create_directories(folder);
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = name.c_str();
    model.SetModelDirectory(CString(folder.string().c_str()));
    return model;
}

// The fixture model FIXLP in `home`: its folder holding the solution file of
// tests/data/results, the model named and placed there, and the export that
// writes its results file.
inline void PlaceFixlpModel(const std::filesystem::path& home, CQuorModelFile& model, CQuorDbExport& results)
{
    std::filesystem::create_directories(home / "FIXLP");
    std::filesystem::copy_file(testsupport::TestDataFile("results/SOLUTION.FIL"), home / "FIXLP" / "SOLUTION.FIL",
                               std::filesystem::copy_options::overwrite_existing);
    model.m_strModelName = "FIXLP";
    model.SetModelDirectory(CString((home / "FIXLP").string().c_str()));
    results.m_strBaseDirectory = CString(home.string().c_str());
    results.m_pMainModel = &model;
}

} // namespace resultstest
