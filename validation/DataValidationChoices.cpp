/*
 * Carries the report choices from the model settings into the dialog's state and back.
 * CopyFromSettings comes before Open, which looks for the copied chosenMpsFile among the folder's
 * matrix files and then runs UpdateControlStates. Accept settles the file choice and writes the
 * start date and documentor formats; the remaining choices reach the settings through
 * StoreInSettings, which has to follow Accept to store the names and flag derived there. The
 * window is an installed function, and without one Accept is run directly.
 */
#include "validation/DataValidationChoices.h"

#include "formats/ModelType.h"
#include "formats/RunFiles.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <strings.h>

namespace
{

const StringTableEntry kStrings[] = {
    {IDS_BAD_START_DATE, "An invalid Schedule Start Date has been specified."},
};
const char kStartDateFormat[] = "%x %H:%M";

DataValidationDialogRunner& Runner()
{
    static DataValidationDialogRunner runner;
    return runner;
}

} // namespace

void CDataValidationChoices::CopyFromSettings(const CModelSettingValues& s)
{
    summaryOn = s.m_ValidationSummaryOn.GetValue();
    summaryFile = s.m_Validation.GetValue();
    matrixListingOn = s.m_MatrixListingOn.GetValue();
    matrixListingFile = s.m_MatrixListingFile.GetValue();
    listingOrder = s.m_MatrixListingSequence.GetValue();
    chosenMpsFile = s.m_MatrixListing.GetValue();
    mpsFileCopy = s.m_MatrixBCDListing.GetValue();
    bcdFlag = s.m_MatrixListingSource.GetValue();
    modelDocumentorOn = s.m_ModelDocumentorOn.GetValue();
    modelDocumentorFile = s.m_ModelDocumentorReport.GetValue();
    caseDocumentorOn = s.m_CaseDocumentorOn.GetValue();
    caseDocumentorFile = s.m_CaseDocumentorReport.GetValue();
    openReports = s.m_OpenDataValidationReportOn.GetValue();
}

// Depends on matrixListingAvailable as the last UpdateControlStates left it. That method also
// clears matrixListingOn when no listing is possible, so storing the value then would untick the
// user's saved choice.
void CDataValidationChoices::StoreInSettings(CModelSettingValues& s) const
{
    s.m_ValidationSummaryOn.SetValue(summaryOn);
    s.m_Validation.SetValue(summaryFile);
    // A matrix listing that could not be chosen (no matrix file, the matrix
    // generator's model) leaves the model's listing settings as they are.
    if (matrixListingAvailable)
    {
        s.m_MatrixListingOn.SetValue(matrixListingOn);
        s.m_MatrixListingFile.SetValue(matrixListingFile);
        s.m_MatrixListingSequence.SetValue(listingOrder);
        s.m_MatrixListing.SetValue(chosenMpsFile);
        s.m_MatrixBCDListing.SetValue(mpsFileCopy);
        s.m_MatrixListingSource.SetValue(bcdFlag);
    }
    s.m_ModelDocumentorOn.SetValue(modelDocumentorOn);
    s.m_ModelDocumentorReport.SetValue(modelDocumentorFile);
    s.m_CaseDocumentorOn.SetValue(caseDocumentorOn);
    s.m_CaseDocumentorReport.SetValue(caseDocumentorFile);
    s.m_OpenDataValidationReportOn.SetValue(openReports);
}

void CDataValidationChoices::Open(const CModelSettingValues& s, const CString& modelFolder, const COleDateTime& now)
{
    htmDocumentor = s.m_HtmDocumentorOn.GetValue();
    lstDocumentor = s.m_LstDocumentorOn.GetValue();
    periodic = s.m_ModelType.GetValue() == MODELTYPE_PERIODIC;
    matrixGeneratorOn = s.m_UseVenkMGOn.GetValue() != 0;
    startDateText.Empty();
    if (periodic)
    {
        COleDateTime start = s.m_CommonStartDate.GetValue();
        // A zero date counts as not set, like an invalid one; the proposal is today at midnight.
        if (start.GetStatus() != COleDateTime::valid || start.m_dt == 0)
            start = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        startDateText = start.Format(kStartDateFormat);
    }
    // Accept compares against this copy. A date that was only proposed is therefore not stored,
    // and an untouched one does not lose its seconds, which the display format leaves out.
    shownStartDateText = startDateText;
    // The matrix files of the folder, in whatever case a run wrote them.
    mpsprobExists = false;
    mpsBcdExists = false;
    std::vector<CString> found;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty range instead of
    // an exception, and both matrix flags stay false.
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(modelFolder), ec))
    {
        const CString name = PathFromUtf8(entry.path().filename().string());
        CString lower = name;
        lower.MakeLower();
        if (name.CompareNoCase(runfiles::kMatrix) == 0)
            mpsprobExists = true;
        // Six letters, three characters of any kind and the extension make 13, as in
        // MPSBCD001.MPS.
        if (lower.GetLength() == 13 && lower.Left(6) == "mpsbcd" && lower.Right(4) == ".mps")
            mpsBcdExists = true;
        if (lower.Left(1) == "m" && lower.Right(4) == ".mps")
            found.push_back(name);
    }
    if (!found.empty())
    {
        // Directory order is unspecified, so the names are sorted without regard to case. The
        // earlier choice is then looked up by exact name; if it is gone, the first file stays
        // selected.
        std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return strcasecmp(a, b) < 0; });
        mpsFiles = found;
        selectedMpsFile = 0;
        for (std::size_t i = 0; i < mpsFiles.size(); ++i)
            if (mpsFiles[i] == chosenMpsFile)
                selectedMpsFile = static_cast<int>(i);
    }
    UpdateControlStates();
}

// Boxes are cleared before the states that depend on them are computed, so one pass is enough.
// With only an MPSBCD file present and the listing ticked, the listing and its order are enabled
// but the MPS file list is not. A cleared box is not ticked again by a later run, and if it was
// the only report chosen, ok becomes false.
CDataValidationChoices::Enabled CDataValidationChoices::UpdateControlStates()
{
    Enabled e{};
    e.summaryFile = summaryOn != 0;
    e.matrixListing = mpsprobExists || mpsBcdExists;
    if (!e.matrixListing)
        matrixListingOn = 0;
    if (matrixGeneratorOn)
    {
        e.matrixListing = false;
        matrixListingOn = 0;
    }
    matrixListingAvailable = e.matrixListing;
    e.fromMpsFile = matrixListingOn != 0 && mpsprobExists;
    // Set here but not reset when the listing is turned off, so readers also test matrixListingOn
    // and mpsprobExists.
    if (e.fromMpsFile)
        fromMpsFile = true;
    e.mpsFileList = e.listingFile = matrixListingOn != 0 && mpsprobExists && fromMpsFile;
    e.order = matrixListingOn != 0;
    e.modelDocumentorFile = modelDocumentorOn != 0;
    e.caseDocumentorFile = caseDocumentorOn != 0;
    e.formats = modelDocumentorOn != 0;
    e.startDate = periodic;
    e.ok = modelDocumentorOn || caseDocumentorOn || summaryOn || matrixListingOn;
    return e;
}

// An index outside the list, such as -1 for no selection, changes nothing. chosenMpsFile is not
// touched here; it follows in Accept.
void CDataValidationChoices::SelectMpsFile(int index)
{
    if (index < 0 || index >= static_cast<int>(mpsFiles.size()))
        return;
    selectedMpsFile = index;
    matrixListingFile = mpsFiles[static_cast<std::size_t>(index)];
}

BOOL CDataValidationChoices::Accept(CModelSettingValues& s)
{
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kStrings, std::size(kStrings)); });
    // The start date is asked for a periodic model only, and stored when
    // the planner changed what the dialog showed.
    if (periodic && startDateText != shownStartDateText)
    {
        // The date is checked before anything is stored, so a refused OK leaves the settings
        // unchanged.
        COleDateTime parsed;
        if (!parsed.ParseDateTime(startDateText) || parsed.GetStatus() != COleDateTime::valid)
        {
            ShowWarningId(IDS_BAD_START_DATE);
            return FALSE;
        }
        s.m_CommonStartDate.SetValue(parsed);
    }
    s.m_HtmDocumentorOn.SetValue(htmDocumentor);
    s.m_LstDocumentorOn.SetValue(lstDocumentor);
    // When no listing from an MPS file is wanted, chosenMpsFile keeps the name it already had.
    if (matrixListingOn && mpsprobExists && fromMpsFile && selectedMpsFile >= 0 &&
        selectedMpsFile < static_cast<int>(mpsFiles.size()))
        chosenMpsFile = mpsFiles[static_cast<std::size_t>(selectedMpsFile)];
    mpsFileCopy = chosenMpsFile;
    CString lower = mpsFileCopy;
    lower.MakeLower();
    // The flag follows from the name alone, in either case: MPSBCD001.MPS gives 1, while a name
    // without "bcd", or an empty one, gives 0.
    bcdFlag = lower.Find("bcd") >= 0 ? 1 : 0;
    return TRUE;
}

void SetDataValidationDialog(DataValidationDialogRunner runner)
{
    Runner() = std::move(runner);
}

bool ShowDataValidationDialog(CDataValidationChoices& choices, CModelSettingValues& settings)
{
    // With a window its answer is returned as it is, and Accept is not called from here.
    if (choices.interactive && Runner())
        return Runner()(choices, settings);
    return choices.Accept(settings) != FALSE;
}

bool HasDataValidationDialog()
{
    return static_cast<bool>(Runner());
}
