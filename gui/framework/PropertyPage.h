// The generic property page: its controls made from a field table (a check
// box, a line edit, a list, radio buttons, a colour or font button per
// field, each named "id<control id>"), enabled by the table's rules as the
// user changes them; and the property sheet around such pages: a dialog with
// a tab per page, starting on a chosen page, whose OK validates every page
// in order and writes the values back (no Apply button).
#pragma once

#include "platform/uicore/PropertyFields.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QTabWidget;

class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    CPropertyPage(const FieldTable& fields, QWidget* parent = nullptr);
    // A page with its Defaults button, its own buttons and its change rules.
    CPropertyPage(const PropertySheetPage& definition, QWidget* parent = nullptr);

    const FieldTable& Fields() const { return m_fields; }
    // The controls' texts (list kinds: the index), and setting them.
    ControlValues Controls() const;
    void SetControls(const ControlValues& controls);
    // Runs the enable rules of every field against the current controls.
    void UpdateEnabled();
    // Runs a page rule over the controls, then the enable rules.
    void ApplyRule(const std::function<void(ControlValues&)>& rule);
    // The page is shown for the first time: its show rule.
    void FirstShown();
    QWidget* ControlWidget(UINT controlId) const;

Q_SIGNALS:
    void ControlChanged(UINT controlId);

private:
    void Build();
    void OnChanged(UINT controlId);

    PropertySheetPage m_definition;
    FieldTable& m_fields = m_definition.fields;
    std::map<UINT, QWidget*> m_buttons;
    std::map<UINT, QWidget*> m_controls;
    std::map<UINT, std::vector<QWidget*>> m_radios;
    std::map<UINT, CString> m_colours;
    std::map<UINT, CString> m_hidden;
    QWidget* m_defaults = nullptr;
    bool m_filling = false;
    bool m_applying = false; // a page rule is running
};

class CPropertySheet : public QDialog
{
    Q_OBJECT

public:
    CPropertySheet(const QString& title, std::vector<PropertySheetPage> pages, const PropertyValues& values,
                   int startPage, QWidget* parent = nullptr);
    // A sheet over a run: its title, pages, values, start page and sheet check.
    CPropertySheet(const PropertySheetRun& run, QWidget* parent = nullptr);

    CPropertyPage* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    int CurrentPage() const;
    // The values after OK (as given until then).
    const PropertyValues& Values() const { return m_values; }
    // The first error OK found (none: controlId 0).
    const FieldError& LastError() const { return m_lastError; }
    // Which pages have been shown so far.
    const std::vector<bool>& PagesShown() const { return m_run.pagesShown; }

public Q_SLOTS:
    void accept() override;

private:
    void Build();

    PropertySheetRun m_run;
    std::vector<PropertySheetPage>& m_definitions = m_run.pages;
    std::vector<CPropertyPage*> m_pages;
    std::vector<ControlValues> m_shown;
    std::vector<bool> m_firstShown; // pages whose show rule has run
    PropertyValues& m_values = m_run.values;
    FieldError m_lastError;
    QTabWidget* m_tabs = nullptr;
};

// The widgets of page extensions, by extension id: made under the page with
// the page's extension data.
using PropertyPageExtension = std::function<QWidget*(QWidget* page, std::shared_ptr<void> data)>;
void SetPropertyPageExtension(UINT id, PropertyPageExtension factory);

// Runs the sheet modally over the run (the desktop's sheet runner); TRUE after OK.
bool RunPropertySheetWindow(PropertySheetRun& run, QWidget* parent);
