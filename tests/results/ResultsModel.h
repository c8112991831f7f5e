// What a test of one model's results export starts from: the results
// services and run records installed, and the application's model of that
// name in its folder (made when missing).
#pragma once

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"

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

} // namespace resultstest
