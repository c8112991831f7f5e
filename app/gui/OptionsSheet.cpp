/*
 * Builds one property page for each program options table, runs them as a modal sheet and writes
 * the outcome into the caller's run record. Page numbers are positions in the table list, shared
 * by the checks, the start page and pagesShown.
 */
#include "app/gui/OptionsSheet.h"

#include "gui/framework/PropertyPage.h"

#include <QTabWidget>

bool RunProgramOptionsSheet(ProgramOptionsSheetRun& run, QWidget* parent)
{
    std::vector<PropertySheetPage> pages;
    const std::vector<ProgramOptionsPage>& tables = GetProgramOptionsPages();
    for (size_t i = 0; i < tables.size(); ++i)
    {
        PropertySheetPage page;
        page.caption = tables[i].caption;
        page.fields = tables[i].fields;
        const int index = static_cast<int>(i);
        page.validate = [index](const ControlValues& controls) { return ValidateProgramOptionsPage(index, controls); };
        if (i == OPTIONS_PAGE_SPREADSHEET)
            page.onChange = [](UINT, ControlValues& controls) { ApplyRestartExcelRule(controls); };
        pages.push_back(std::move(page));
    }

    const int start = ProgramOptionsStartPage(run.startPage);
    CPropertySheet sheet(QStringLiteral("General Program Options"), std::move(pages), run.values, start, parent);
    sheet.setObjectName(QStringLiteral("id330"));
    // The Restart Excel rule also holds when the Spreadsheet page starts.
    CPropertyPage* spreadsheet = sheet.Page(OPTIONS_PAGE_SPREADSHEET);
    // This is a copy, so the rule's changes reach the page only through SetControls.
    ControlValues controls = spreadsheet->Controls();
    ApplyRestartExcelRule(controls);
    spreadsheet->SetControls(controls);

    // The start page is already showing before the signal is connected, so it has to be marked by
    // hand.
    run.pagesShown[start] = true;
    if (auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("tabs")))
        QObject::connect(tabs, &QTabWidget::currentChanged, &sheet,
                         [&run](int index)
                         {
                             if (index >= 0 && index < OPTIONS_PAGE_COUNT)
                                 run.pagesShown[index] = true;
                         });

    const bool ok = sheet.exec() == QDialog::Accepted;
    // The last page is recorded after Cancel as well, but the values are replaced only after OK.
    run.lastPage = sheet.CurrentPage();
    if (ok)
        run.values = sheet.Values();
    return ok;
}
