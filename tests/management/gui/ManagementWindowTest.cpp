// The Model menu's folder commands in the main window, acting as a user:
// archive and restore, clean-up, deletion to the trash, the purge of stored
// runs, New and Save As. Peers check the results: zipinfo, unzip, zip,
// bsdtar, diff, gio's trash, sqlite3 and the console program's runs.
#include "ui/commands/ModelCommands.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "app/gui/MainFrame.h"
#include "run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/StringList.h"
#include "platform/bridge/TextProtection.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/NewDirDialog.h"
#include "platform/os/Path.h"
#include "tests/management/ManagementTestFiles.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/support/PeerRun.h"
#include "util/ModelFolderFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

using mgmttest::Contents;
using mgmttest::ReadText;
using mgmttest::WriteText;

std::string Peer(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder)
{
    std::string error;
    std::string out = lptest::RunPeer(program, arguments, folder.string(), error);
    EXPECT_TRUE(error.empty()) << program << ": " << error;
    return out;
}

// Runs the console program on the model; its output.
std::string QuorRun(const fs::path& model)
{
    std::string error;
    // The console program reads the settings this process wrote (among them
    // the key that protects the model files the window saved).
    testsupport::AppStateGuard::RestartSettings();
    // Through env: the peer's output file is named after the program.
    const std::string out =
        lptest::RunPeer("env", {QUOR_PROGRAM_PATH, "run", model.string()}, model.parent_path().string(), error);
    EXPECT_NE(out.find("cases solved"), std::string::npos) << out << error;
    return out;
}

// The last objective of each case the console program printed.
std::map<int, double> Objectives(const std::string& output)
{
    std::map<int, double> objectives;
    const std::regex line(R"(case\s+(\d+)\s+pass\s+\d+\s+\(LP\)\s+objective\s+(-?[0-9.]+))");
    for (std::sregex_iterator i(output.begin(), output.end(), line), end; i != end; ++i)
        objectives[std::stoi((*i)[1])] = std::stod((*i)[2]);
    return objectives;
}

// The optimum of each case of the example refinery (tests/data/refinery).
std::map<int, double> ExpectedObjectives()
{
    std::map<int, double> objectives;
    std::istringstream in(ReadText(testsupport::TestDataDir() / "refinery" / "expected.txt"));
    int current = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "case")
            words >> current;
        else if (word == "objective")
            words >> objectives[current];
    }
    return objectives;
}

void ExpectObjectives(const std::map<int, double>& got, const std::map<int, double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [number, value] : want)
        EXPECT_NEAR(got.at(number), value, 1e-3 * std::max(1.0, std::fabs(value))) << "case " << number;
}

// Answers the modal windows as they come up, each by the first step whose
// object name it bears; message boxes without a step are answered with OK or
// Yes and their texts kept.
class ModalScript
{
public:
    using Step = std::function<void(QWidget&)>;
    ModalScript()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { Answer(); });
        m_timer.start();
    }
    void On(const QString& objectName, Step step) { m_steps.emplace_back(objectName, std::move(step)); }
    // The next message box is answered with this button.
    void Press(QMessageBox::StandardButton button) { m_buttons.push_back(button); }

    QStringList seen;  // object names of the dialogs answered, in order
    QStringList texts; // message box texts

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            m_last = box;
            texts << box->text() + QLatin1Char('\n') + box->informativeText();
            QMessageBox::StandardButton which = QMessageBox::NoButton;
            if (!m_buttons.empty())
            {
                which = m_buttons.front();
                m_buttons.erase(m_buttons.begin());
            }
            QAbstractButton* button = which != QMessageBox::NoButton ? box->button(which) : nullptr;
            if (!button)
                button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
            if (button)
                QTimer::singleShot(0, button, &QAbstractButton::click);
            return;
        }
        for (size_t i = 0; i < m_steps.size(); ++i)
            if (modal->objectName() == m_steps[i].first)
            {
                m_last = modal;
                Step step = std::move(m_steps[i].second);
                m_steps.erase(m_steps.begin() + static_cast<long>(i));
                seen << modal->objectName();
                QPointer<QWidget> guard(modal);
                QTimer::singleShot(0, modal,
                                   [step, guard]()
                                   {
                                       if (guard)
                                           step(*guard);
                                   });
                return;
            }
        if (modal != m_unanswered)
        {
            m_unanswered = modal;
            m_unansweredTicks = 0;
            std::fprintf(stderr, "unanswered modal window %s (%s)\n", qPrintable(modal->objectName()),
                         qPrintable(modal->windowTitle()));
        }
        // A window the script has no answer for fails the test instead of
        // leaving it waiting for ever (a progress window may stay a while).
        else if (++m_unansweredTicks == kUnansweredTicks)
        {
            ADD_FAILURE() << "modal window " << modal->objectName().toStdString() << " ("
                          << modal->windowTitle().toStdString() << ") was never answered";
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    }

    static constexpr int kUnansweredTicks = 1500; // 30 seconds at 20 ms

    std::vector<std::pair<QString, Step>> m_steps;
    std::vector<QMessageBox::StandardButton> m_buttons;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_unanswered;
    int m_unansweredTicks = 0;
    QTimer m_timer;
};

template <class T>
T* Child(QWidget& dialog, int id)
{
    T* child = dialog.findChild<T*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
}

void SetText(QWidget& dialog, int id, const QString& text)
{
    auto* edit = Child<QLineEdit>(dialog, id);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void ClickOk(QWidget& dialog)
{
    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
}

// A file dialog answered with the path.
ModalScript::Step ChoosePath(const fs::path& path)
{
    return [path](QWidget& widget)
    {
        auto& dialog = static_cast<QFileDialog&>(widget);
        dialog.setDirectory(QString::fromStdString(path.parent_path().string()));
        // The name typed in full, as a user may.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path.string()));
        static_cast<QDialog&>(dialog).accept();
    };
}

// A folder dialog answered with the folder: the dialog shown in it, nothing
// typed.
ModalScript::Step ChooseFolder(const fs::path& folder)
{
    return [folder](QWidget& widget)
    {
        auto& dialog = static_cast<QFileDialog&>(widget);
        dialog.setDirectory(QString::fromStdString(folder.string()));
        static_cast<QDialog&>(dialog).accept();
    };
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

void RunCommand(CMainFrame& frame, UINT id)
{
    EXPECT_EQ(frame.Actions().Execute(id), RouteResult::Executed) << id;
}

class ManagementWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        // Each test's settings folder gets its own protection key, which the
        // console program's runs then read.
        ResetInstallationKeyCache();
        fs::create_directories(m_home);
        // Opening a model makes its folder the current one; the folders of
        // one test are gone by the next.
        m_previous = fs::current_path();
        fs::current_path(m_dir.path());
    }
    void TearDown() override
    {
        m_frame.reset();
        ShutDownWindow();
        fs::current_path(m_previous);
        GuiTest::TearDown();
    }
    void Start(const fs::path& model)
    {
        m_frame = StartWindow(TestCommandLine({QString::fromStdString(model.string())}));
        ASSERT_TRUE(m_frame);
    }

    testsupport::TempFolder m_dir{"mgmt-gui"};
    fs::path m_home = m_dir.path() / "home1";
    std::unique_ptr<CMainFrame> m_frame;
    fs::path m_previous;
};

// The example refinery with its main workbook in a sibling folder Shared and
// an extra directory four levels deep beside it.
fs::path RefineryWithSharedSource(const fs::path& home)
{
    const fs::path model = home / "Refinery";
    EXPECT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    fs::create_directories(home / "Shared");
    fs::rename(model / "Refinery.xlsx", home / "Shared" / "Refinery.xlsx");
    std::string text = ReadText(model / "QuorModel.qorx");
    for (size_t at; (at = text.find("<File>Refinery.xlsx")) != std::string::npos;)
        text.replace(at, 19, "<File>..\\Shared\\Refinery.xlsx");
    WriteText(model / "QuorModel.qorx", text);
    WriteText(home / "Extra" / "top.txt", "0");
    WriteText(home / "Extra" / "a" / "one.txt", "1");
    WriteText(home / "Extra" / "a" / "b" / "two.txt", "2");
    WriteText(home / "Extra" / "a" / "b" / "c" / "three.txt", "3");
    WriteText(model / "old.zip", "an older archive");
    return model;
}

// Dialog 163 restoring into `home` under `name`.
ModalScript::Step RestoreInto(const fs::path& home, const QString& name, QStringList* offered = nullptr)
{
    return [home, name, offered](QWidget& dialog)
    {
        if (offered)
        {
            auto* models = Child<QComboBox>(dialog, 275);
            for (int i = 0; i < models->count(); ++i)
                *offered << models->itemText(i);
        }
        SetText(dialog, 1200, QString::fromStdString(home.string()));
        SetText(dialog, 1202, name);
        ClickOk(dialog);
    };
}

} // namespace

TEST_F(ManagementWindowTest, ArchiveModelWritesTheModelWithItsSourcesAndRestoresItElsewhereUnderANewName)
{
    ASSERT_TRUE(testsupport::HasProgram("zipinfo", "unzip"));
    ASSERT_TRUE(testsupport::HasProgram("bsdtar", "libarchive-tools"));
    const fs::path model = RefineryWithSharedSource(m_home);
    Start(model);
    CStringList directories;
    directories.AddTail("..\\Extra");
    theApp.m_model->m_settings.SetArchiveDirectories(directories);

    // Archive Model, OK on dialog 164 as it comes.
    const fs::path archive = model / "Refinery.zip";
    {
        ModalScript script;
        int listed = 0;
        script.On(QStringLiteral("dialog164"),
                  [&](QWidget& dialog)
                  {
                      listed = Child<QListWidget>(dialog, 1137)->count();
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_ARCHIVE_MODEL);
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog164")});
        // The model's files, with the two backups of the save made first.
        EXPECT_EQ(listed, 11);
    }
    ASSERT_TRUE(fs::exists(archive));
    // The model folder as it was archived, without its archives, listings
    // and model file with the copies that opening and saving keep; the model
    // file is checked in the archive, and by opening and running the model.
    auto restorable = [](std::map<std::string, std::string> files)
    {
        for (auto i = files.begin(); i != files.end();)
        {
            const std::string& name = i->first;
            // Opening a model keeps the model file as found in QuorModel.original.
            // Its protected text differs with every save, and opening saves it.
            const bool left = name.ends_with(".zip") || name.ends_with(".lst") || name == "QuorModel.Bak" ||
                              name == "QuorModel.original" || name == "QuorModel.qorx";
            i = left ? files.erase(i) : std::next(i);
        }
        return files;
    };
    const std::map<std::string, std::string> archived = restorable(Contents(model));
    EXPECT_EQ(
        Peer("unzip", {"-p", archive.string(), m_home.string().substr(1) + "/Refinery/QuorModel.qorx"}, m_dir.path()),
        ReadText(model / "QuorModel.qorx"));
    // The entries written by hand: the full paths without the root, the
    // extra directory two folder levels below it and no archive; the copy
    // of the model file that opening keeps is a clean-up file, which the
    // archive includes unless told otherwise.
    const std::string root = m_home.string().substr(1);
    std::set<std::string> expected;
    for (const char* f :
         {"Refinery/Blending.xlsx", "Refinery/Cases.xlsx", "Refinery/QuorModel.qorx", "Refinery/QuorModel.original",
          "Refinery/Submodels.xlsx", "Shared/Refinery.xlsx", "Extra/top.txt", "Extra/a/one.txt", "Extra/a/b/two.txt"})
        expected.insert(root + "/" + f);
    std::set<std::string> entries;
    std::istringstream lines(Peer("zipinfo", {"-1", archive.string()}, m_dir.path()));
    for (std::string line; std::getline(lines, line);)
        entries.insert(line);
    // The archive is made after the model was saved (its archive folders
    // changed), and that save kept the file it replaced twice: QuorModel.Bak
    // and the dated copy.
    expected.insert(root + "/Refinery/QuorModel.Bak");
    int dated = 0;
    for (const std::string& entry : entries)
        if (entry.rfind(root + "/Refinery/QuorModel.20", 0) == 0 && entry.ends_with(".Bak"))
        {
            expected.insert(entry);
            ++dated;
        }
    EXPECT_EQ(dated, 1);
    EXPECT_EQ(entries, expected);
    EXPECT_NE(Peer("unzip", {"-tq", archive.string()}, m_dir.path()).find("No errors"), std::string::npos);

    // With a password (AES-256) bsdtar extracts it.
    const fs::path secret = m_dir.path() / "Secret.zip";
    {
        ModalScript script;
        script.On(QStringLiteral("dialog164"),
                  [&](QWidget& dialog)
                  {
                      SetText(dialog, 1131, QString::fromStdString(secret.string()));
                      SetText(dialog, 274, QStringLiteral("pass word"));
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_ARCHIVE_MODEL);
    }
    const fs::path extracted = m_dir.path() / "bsdtar";
    fs::create_directories(extracted);
    Peer("bsdtar", {"-x", "--passphrase", "pass word", "-f", secret.string(), "-C", extracted.string()}, m_dir.path());
    EXPECT_EQ(ReadText(extracted / root / "Shared" / "Refinery.xlsx"), ReadText(m_home / "Shared" / "Refinery.xlsx"));
    EXPECT_EQ(ReadText(extracted / root / "Refinery" / "QuorModel.qorx"), ReadText(model / "QuorModel.qorx"));
    const std::string log = ReadText(model / "ExecutionLog.lst");
    EXPECT_EQ(log.find("pass word"), std::string::npos) << "the password stays out of the run log";

    // Unarchive into another home under a new name; the restored model opens.
    const fs::path home2 = m_dir.path() / "home2";
    fs::create_directories(home2);
    {
        ModalScript script;
        QStringList offered;
        script.On(QStringLiteral("archiveFileDialog"), ChoosePath(archive));
        script.On(QStringLiteral("dialog163"), RestoreInto(home2, QStringLiteral("Refinery2"), &offered));
        RunCommand(*m_frame, ID_UNARCHIVE_MODEL);
        EXPECT_EQ(script.seen, (QStringList{QStringLiteral("archiveFileDialog"), QStringLiteral("dialog163")}));
        EXPECT_EQ(offered, QStringList{QStringLiteral("Refinery")})
            << script.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(script.texts.isEmpty()) << script.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(PathToUtf8(GetCurrentModelDirectory()), (home2 / "Refinery2").string());
    EXPECT_EQ(restorable(Contents(home2 / "Refinery2")), archived);
    EXPECT_EQ(Contents(m_home / "Shared"), Contents(home2 / "Shared"));
    EXPECT_EQ(Names(home2 / "Extra" / "a" / "b"), (std::set<std::string>{"two.txt"}));
    m_frame->Actions().Execute(ID_MODEL_CLOSE);
    ExpectObjectives(Objectives(QuorRun(home2 / "Refinery2")), ExpectedObjectives());
}

TEST_F(ManagementWindowTest, AnArchiveWithTraditionalEncryptionRestoresAlikeAfterAskingForItsPassword)
{
    ASSERT_TRUE(testsupport::HasProgram("zip", "zip"));
    const fs::path model = m_home / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    Start(model);
    // zip run from the root stores the paths without it, as our archives do.
    const fs::path archive = m_dir.path() / "Traditional.zip";
    Peer("sh",
         {"-c", "cd / && exec zip -qr -P \"$0\" \"$1\" \"$2\"", "old secret", archive.string(),
          model.string().substr(1)},
         m_dir.path());
    const fs::path home2 = m_dir.path() / "home2";
    fs::create_directories(home2);

    ModalScript script;
    // A wrong password asks again; the right one is kept for the extraction.
    script.On(QStringLiteral("dialog130"),
              [](QWidget& dialog)
              {
                  SetText(dialog, 274, QStringLiteral("wrong"));
                  ClickOk(dialog);
              });
    script.On(QStringLiteral("dialog130"),
              [](QWidget& dialog)
              {
                  SetText(dialog, 274, QStringLiteral("old secret"));
                  ClickOk(dialog);
              });
    script.On(QStringLiteral("dialog163"),
              [&](QWidget& dialog)
              {
                  EXPECT_FALSE(Child<QLineEdit>(dialog, 274)->isVisible()) << "the password is known";
                  RestoreInto(home2, QStringLiteral("Refinery3"))(dialog);
              });
    EXPECT_TRUE(OpenFileByType(CString(archive.string())));
    // The model file zip stored is plain text of this version: it opens
    // without the conversion notice.
    EXPECT_TRUE(script.texts.isEmpty()) << script.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(script.seen,
              (QStringList{QStringLiteral("dialog130"), QStringLiteral("dialog130"), QStringLiteral("dialog163")}));
    EXPECT_EQ(Contents(home2 / "Refinery3").count("QuorModel.qorx"), 1u);
    EXPECT_EQ(ReadText(home2 / "Refinery3" / "Blending.xlsx"), ReadText(model / "Blending.xlsx"));
    EXPECT_EQ(PathToUtf8(GetCurrentModelDirectory()), (home2 / "Refinery3").string());
}

TEST_F(ManagementWindowTest, CleanupLeavesTheInputsAndTheNextRunSolvesAlike)
{
    const fs::path model = m_home / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    const std::set<std::string> inputs = Names(model);
    std::map<std::string, std::string> sums;
    for (const std::string& name : inputs)
        sums[name] = Peer("sha256sum", {(model / name).string()}, m_dir.path());
    const std::map<int, double> first = Objectives(QuorRun(model));
    ExpectObjectives(first, ExpectedObjectives());
    Start(model);
    ASSERT_EQ(GetProgramOptions().CleanupOption, 55u);

    {
        ModalScript script;
        QStringList rows;
        script.On(QStringLiteral("dialog137"),
                  [&](QWidget& dialog)
                  {
                      auto* list = Child<QTreeWidget>(dialog, 1163);
                      for (int i = 0; i < list->topLevelItemCount(); ++i)
                          rows << list->topLevelItem(i)->text(0) + (list->topLevelItem(i)->isSelected() ? "*" : "");
                      EXPECT_TRUE(Child<QPushButton>(dialog, 1)->isEnabled()) << "the open model is selected";
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_MODEL_CLEANUP);
        EXPECT_EQ(rows, QStringList{QStringLiteral("Refinery*")});
        EXPECT_TRUE(script.texts.isEmpty()) << script.texts.join(QLatin1Char('|')).toStdString();
    }
    // Mask 55 is work, report, legacy-table, spreadsheet-report and flowsheet
    // files. What stays, written by hand from the categories: the inputs;
    // the results database (Access files are bit 0x100, off); the engine's
    // numbered table maps, which no category claims (".map" only as
    // "tables.map" by its name); the model file's backup, if saving made one.
    std::set<std::string> want = inputs;
    for (const char* name : {"Results.Mdb", "tables000.map", "tables000rec.map"})
        want.insert(name);
    std::set<std::string> left = Names(model);
    left.erase("QuorModel.Bak");
    EXPECT_EQ(left, want);
    for (const std::string& name : inputs)
        EXPECT_EQ(Peer("sha256sum", {(model / name).string()}, m_dir.path()), sums[name]) << name;
    m_frame->Actions().Execute(ID_MODEL_CLOSE);
    ExpectObjectives(Objectives(QuorRun(model)), first);
}

TEST_F(ManagementWindowTest, ArchiveAllStopsAtAnExistingArchiveWithWarning401AndWritesNothing)
{
    // Shows the input: OverwriteExistingArchives, ArchiveAllModelDir
    for (const char* name : {"Blending", "Refinery"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home / name));
    const fs::path archives = m_dir.path() / "archives";
    WriteText(archives / "Blending.zip", "old one");
    WriteText(archives / "Refinery.zip", "old two");
    Start(m_home / "Refinery");
    GetProgramOptions().OverwriteExistingArchives = 0;
    // The folder of the archives offered is the one given last.
    GetProgramOptions().ArchiveAllModelDir = archives.string().c_str();

    ModalScript script;
    QString count, folder;
    script.On(QStringLiteral("dialog275"),
              [&](QWidget& dialog)
              {
                  count = Child<QLineEdit>(dialog, 1267)->text();
                  folder = Child<QLineEdit>(dialog, 1265)->text();
                  EXPECT_FALSE(Child<QCheckBox>(dialog, 1264)->isChecked());
                  ClickOk(dialog);
              });
    RunCommand(*m_frame, ID_ARCHIVE_ALL_HOME_DIRECTORY_MODELS);
    EXPECT_EQ(count, QStringLiteral("2"));
    EXPECT_EQ(folder, QString::fromStdString(archives.string()));
    ASSERT_EQ(script.texts.size(), 1) << script.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(script.texts[0].startsWith(QString::fromStdString("The archive file " + archives.string())))
        << script.texts[0].toStdString();
    EXPECT_TRUE(script.texts[0].contains(QStringLiteral("Blending.zip already exists.")))
        << script.texts[0].toStdString();
    EXPECT_EQ(Names(archives), (std::set<std::string>{"Blending.zip", "Refinery.zip"}));
    EXPECT_EQ(ReadText(archives / "Blending.zip"), "old one");
    EXPECT_EQ(ReadText(archives / "Refinery.zip"), "old two");
    EXPECT_TRUE(theApp.m_strModelToOpen.IsEmpty());
}

TEST_F(ManagementWindowTest, DeleteModelTrashesTheOpenGlobalModelAndTheChosenLocalModels)
{
    ASSERT_TRUE(testsupport::HasProgram("gio", "libglib2.0-bin"));
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    const fs::path copies = m_dir.path() / "copies";
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home / name));
        fs::remove_all(trash / "files" / name);
        fs::remove(trash / "info" / (std::string(name) + ".trashinfo"));
    }
    Start(m_home / "Global");
    // The copies as the folders stand once the model is open (opening keeps
    // the model file's original and may save it again).
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        fs::create_directories(copies / name);
        fs::copy(m_home / name, copies / name, fs::copy_options::recursive);
    }

    {
        ModalScript script;
        QStringList offered;
        script.On(QStringLiteral("folderDialog"), ChooseFolder(m_home / "Global"));
        script.On(QStringLiteral("dialog166"),
                  [&](QWidget& dialog)
                  {
                      auto* list = Child<QListWidget>(dialog, 1140);
                      for (int i = 0; i < list->count(); ++i)
                          offered << list->item(i)->text() + (list->item(i)->isSelected() ? "*" : "");
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_DELETE_MODEL);
        EXPECT_EQ(offered, (QStringList{QStringLiteral("NorthPlant*"), QStringLiteral("SouthPlant*")}));
        ASSERT_EQ(script.texts.size(), 1) << "our own confirmation";
        EXPECT_TRUE(script.texts[0].contains(QString::fromStdString((m_home / "SouthPlant").string())))
            << script.texts[0].toStdString();
        EXPECT_EQ(m_frame->Actions().Execute(ID_MODEL_CLOSE), RouteResult::Disabled)
            << "the open model was closed first";
    }
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(m_home / name));
        const std::string info = ReadText(trash / "info" / (std::string(name) + ".trashinfo"));
        EXPECT_NE(info.find("Path=" + (m_home / name).string() + "\n"), std::string::npos) << info;
        // The open model's file is saved as it closes.
        EXPECT_EQ(Peer("diff",
                       {"-r", "-x", "QuorModel.qorx", "-x", "QuorModel.Bak", "-x", "QuorModel.*.Bak",
                        (copies / name).string(), (trash / "files" / name).string()},
                       m_dir.path()),
                  " ");
        EXPECT_TRUE(fs::exists(trash / "files" / name / "QuorModel.qorx"));
    }

    // Cancel in dialog 166 trashes the global model alone.
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        fs::remove_all(trash / "files" / name);
        fs::remove(trash / "info" / (std::string(name) + ".trashinfo"));
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home / name));
    }
    ASSERT_TRUE(OpenModelFolder(CString((m_home / "Global").string())));
    ModalScript cancel;
    cancel.On(QStringLiteral("folderDialog"), ChooseFolder(m_home / "Global"));
    cancel.On(QStringLiteral("dialog166"), [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
    RunCommand(*m_frame, ID_DELETE_MODEL);
    EXPECT_FALSE(fs::exists(m_home / "Global"));
    EXPECT_TRUE(fs::exists(m_home / "NorthPlant"));
    EXPECT_TRUE(fs::exists(m_home / "SouthPlant"));
    EXPECT_TRUE(fs::exists(trash / "files" / "Global"));
}

TEST_F(ManagementWindowTest, PurgeRemovesTheChosenCasesAndTheRunWithItsLastCase)
{
    const fs::path model = m_home / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    QuorRun(model);
    const fs::path db = model / "Results.Mdb";
    auto sql = [&](const std::string& query) { return testsupport::QuerySqlite(db, query); };
    const std::string listing = sql("SELECT PrSolution.SolutionID, PrCase.CaseID FROM PrCase, PrModel, PrSolution, "
                                    "PrSolutionStatus WHERE PrSolution.SolutionID=PrModel.SolutionID AND "
                                    "PrSolution.ModelID=PrModel.ModelID AND PrSolution.SolutionID=PrCase.SolutionID "
                                    "AND PrCase.SolutionStatus=PrSolutionStatus.StatusID ORDER BY "
                                    "PrSolution.SolutionID, PrCase.CaseID");
    ASSERT_FALSE(listing.empty());
    const std::string run = listing.substr(0, listing.find('|'));
    // Every table with a CaseID column, and the count of its rows of cases 2 and 3.
    std::istringstream tableLines(sql("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE "
                                      "m.type='table' AND m.name LIKE 'Pr%' AND p.name='CaseID' ORDER BY m.name"));
    std::vector<std::string> caseTables;
    for (std::string line; std::getline(tableLines, line);)
        if (!line.empty())
            caseTables.push_back(line);
    ASSERT_FALSE(caseTables.empty());
    auto rowsOf = [&](const std::string& cases)
    {
        std::string query = "SELECT 0";
        for (const std::string& t : caseTables)
            query += " + (SELECT COUNT(*) FROM " + t + " WHERE CaseID IN (" + cases + "))";
        return std::stol(sql(query));
    };
    ASSERT_GT(rowsOf("2,3"), 0);
    Start(model);

    auto purge = [&](const std::function<bool(int caseId)>& choose, QStringList& shown)
    {
        ModalScript script;
        script.On(QStringLiteral("dialog207"),
                  [&](QWidget& dialog)
                  {
                      auto* list = Child<QTreeWidget>(dialog, 1186);
                      EXPECT_FALSE(Child<QPushButton>(dialog, 1)->isEnabled());
                      for (int i = 0; i < list->topLevelItemCount(); ++i)
                      {
                          QTreeWidgetItem* item = list->topLevelItem(i);
                          shown << item->text(0) + QLatin1Char('|') + item->text(4);
                          item->setSelected(choose(item->text(4).toInt()));
                      }
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_PURGE_DATABASE_RECORDS_BY_RUN_ID);
        EXPECT_TRUE(script.texts.isEmpty()) << script.texts.join(QLatin1Char('|')).toStdString();
    };
    QStringList shown;
    purge([](int c) { return c == 2 || c == 3; }, shown);
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString() + "\n", listing);
    EXPECT_EQ(rowsOf("2,3"), 0);
    EXPECT_GT(rowsOf("1,4,5,6"), 0);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PrSolution WHERE SolutionID=" + run), "1\n");

    QStringList rest;
    purge([](int) { return true; }, rest);
    EXPECT_EQ(rest.size(), 4);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PrSolution WHERE SolutionID=" + run), "0\n");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PrModel WHERE SolutionID=" + run), "0\n");
}

TEST_F(ManagementWindowTest, NewAndSaveAsWithEitherFolderDialog)
{
    // Shows the input: AlternateFileDialogs
    const fs::path model = m_home / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    Start(model);
    CQuorWinGlobalOptions& options = GetProgramOptions();
    ASSERT_EQ(fs::path(options.HomeDirectory.str()), m_home);

    // The alternate dialogs: dialog 206 refuses what is not one new folder.
    options.AlternateFileDialogs = 1;
    {
        ModalScript script;
        script.On(
            QStringLiteral("dialog206"),
            [&](QWidget& dialog)
            {
                for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("Refinery")})
                {
                    SetText(dialog, 1184, bad);
                    ClickOk(dialog);
                    QTest::qWait(100);
                    EXPECT_TRUE(dialog.isVisible()) << bad.toStdString();
                }
                SetText(dialog, 1184, QStringLiteral("Fresh"));
                ClickOk(dialog);
            });
        RunCommand(*m_frame, ID_MODEL_NEW);
        EXPECT_EQ(script.texts.size(), 3) << script.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(Names(m_home), (std::set<std::string>{"Fresh", "Refinery"}));
    EXPECT_EQ(options.Model.str(), "Fresh");

    ASSERT_TRUE(OpenModelFolder(CString(model.string())));
    {
        ModalScript script;
        script.On(QStringLiteral("dialog206"),
                  [&](QWidget& dialog)
                  {
                      SetText(dialog, 1184, QStringLiteral("Copy1"));
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_SAVE_MODEL_AS);
    }
    EXPECT_EQ(options.Model.str(), "Copy1");
    EXPECT_EQ(ReadText(m_home / "Copy1" / "Blending.xlsx"), ReadText(model / "Blending.xlsx"));

    // The folder dialog: a folder and a name typed under it.
    options.AlternateFileDialogs = 0;
    auto folderAndName = [&](const QString& name, bool sourceShown = true)
    {
        return [this, name, sourceShown](QWidget& widget)
        {
            auto& dialog = static_cast<NewDirDlg&>(widget);
            // A new model has no source folder to show; a copy has.
            EXPECT_EQ(dialog.IsSourceShown(), sourceShown) << name.toStdString();
            // It starts open at the home directory, not at the file system's root.
            EXPECT_EQ(QDir(static_cast<QFileSystemModel*>(dialog.FolderList()->model())
                               ->filePath(dialog.FolderList()->currentIndex()))
                          .canonicalPath(),
                      QDir(QString::fromStdString(m_home.string())).canonicalPath());
            auto* fsModel = static_cast<QFileSystemModel*>(dialog.FolderList()->model());
            dialog.FolderList()->setCurrentIndex(fsModel->index(QString::fromStdString(m_home.string())));
            QTest::keyClicks(dialog.NameEdit(), name);
            dialog.accept();
        };
    };
    {
        ModalScript script;
        script.On(QStringLiteral("dialog7008"), folderAndName(QStringLiteral("Fresh2"), false));
        RunCommand(*m_frame, ID_MODEL_NEW);
    }
    EXPECT_TRUE(fs::is_directory(m_home / "Fresh2"));
    EXPECT_EQ(options.Model.str(), "Fresh2");
    ASSERT_TRUE(OpenModelFolder(CString(model.string())));
    {
        ModalScript script;
        script.On(QStringLiteral("dialog7008"), folderAndName(QStringLiteral("Copy2")));
        RunCommand(*m_frame, ID_SAVE_MODEL_AS);
    }
    EXPECT_EQ(options.Model.str(), "Copy2");
    EXPECT_EQ(ReadText(m_home / "Copy2" / "Cases.xlsx"), ReadText(model / "Cases.xlsx"));
    EXPECT_EQ(Names(m_home), (std::set<std::string>{"Copy1", "Copy2", "Fresh", "Fresh2", "Refinery"}));

    // A folder that exists already is refused in the window: the model stays
    // open and nothing is copied into the folder.
    ASSERT_TRUE(OpenModelFolder(CString(model.string())));
    fs::remove(m_home / "Copy1" / "Cases.xlsx");
    {
        ModalScript script;
        script.On(QStringLiteral("dialog7008"), folderAndName(QStringLiteral("Copy1")));
        RunCommand(*m_frame, ID_SAVE_MODEL_AS);
        ASSERT_EQ(script.texts.size(), 1) << script.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(script.texts[0].contains(QStringLiteral("it exists already"))) << script.texts[0].toStdString();
    }
    EXPECT_EQ(options.Model.str(), "Refinery");
    EXPECT_FALSE(fs::exists(m_home / "Copy1" / "Cases.xlsx"));
}

namespace
{
// Every run message kept so far, one a line.
std::string RunMessages()
{
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    std::string text;
    if (log)
        for (const RunLogLine& line : log->GetLines())
            text += line.text.str() + "\n";
    return text;
}

// chattr +i for the life of the object: not even root may change the path.
struct Immutable
{
    std::string path;
    explicit Immutable(const fs::path& p) : path(p.string())
    {
        ok = std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
    }
    ~Immutable() { std::system(("chattr -i '" + path + "' 2>/dev/null").c_str()); }
    bool ok = false;
};
} // namespace

TEST_F(ManagementWindowTest, ArchiveFailuresNameWhatStoppedThemAndDeleteNothingUnchecked)
{
    ASSERT_TRUE(testsupport::HasProgram("chattr", "e2fsprogs"));
    const fs::path model = m_home / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    Start(model);

    // An archive folder nothing may be written into: named with the reason,
    // no archive left, the archive result cleared.
    const fs::path locked = m_dir.path() / "locked";
    fs::create_directories(locked);
    {
        Immutable lock(locked);
        ASSERT_TRUE(lock.ok) << "chattr needs root on an ext file system";
        theApp.m_bArchiveResult = true;
        ModalScript script;
        script.On(QStringLiteral("dialog164"),
                  [&](QWidget& dialog)
                  {
                      SetText(dialog, 1131, QString::fromStdString((locked / "Refinery.zip").string()));
                      SetText(dialog, 274, QStringLiteral("hidden pw"));
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_ARCHIVE_MODEL);
        ASSERT_EQ(script.texts.size(), 1);
        EXPECT_TRUE(script.texts[0].contains(QString::fromStdString((locked / "Refinery.zip").string())))
            << script.texts[0].toStdString();
        EXPECT_FALSE(script.texts[0].contains(QStringLiteral("hidden pw")));
        EXPECT_FALSE(theApp.m_bArchiveResult);
    }
    EXPECT_TRUE(fs::is_empty(locked));
    EXPECT_EQ(RunMessages().find("hidden pw"), std::string::npos);

    // Close and delete: the archive is read back first, then the files go in
    // order until one cannot (891, the reason in the run log); the rest stay.
    const fs::path archive = m_dir.path() / "Refinery.zip";
    {
        Immutable lock(model / "Cases.xlsx");
        ASSERT_TRUE(lock.ok);
        ModalScript script;
        script.On(QStringLiteral("dialog164"),
                  [&](QWidget& dialog)
                  {
                      SetText(dialog, 1131, QString::fromStdString(archive.string()));
                      Child<QCheckBox>(dialog, 1138)->setChecked(true);
                      ClickOk(dialog);
                  });
        RunCommand(*m_frame, ID_ARCHIVE_MODEL);
        ASSERT_EQ(script.texts.size(), 1) << script.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(script.texts[0].startsWith(
            QString::fromStdString("Unable to delete file " + (model / "Cases.xlsx").string())))
            << script.texts[0].toStdString();
        EXPECT_NE(RunMessages().find((model / "Cases.xlsx").string()), std::string::npos) << RunMessages();
    }
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(model / "Blending.xlsx")) << "before the file that stayed";
    EXPECT_TRUE(fs::exists(model / "Cases.xlsx"));
    EXPECT_TRUE(fs::exists(model / "QuorModel.qorx")) << "after it";
}
