// Saving from the model trees when the model folder cannot be written: a
// child process mounts a copy of the Refinery folder read-only in its own
// user and mount namespaces (skipped where the system allows neither) and
// runs Save and Add Tables in a Workbook there.
#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "run/ServiceInstallation.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/AddWorkbook.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Makes a single write call and counts a short one as failure, because the kernel takes an id map
// in one write and refuses a second.
bool WriteProcFile(const char* path, const std::string& text)
{
    // Without O_CREAT a path that does not exist is an error and no file is made.
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// This process alone sees the folder read-only (a bind mount over itself).
bool MountReadOnly(const std::string& folder)
{
    // The ids are read before unshare: in the new namespace they show as the overflow id until a
    // map is written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // The new user namespace gives an ordinary user the rights that the mount namespace and the
    // mounts below need.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // An unprivileged process may write gid_map after setgroups is denied. The result is not
    // tested, since a refusal that matters shows up in the gid_map write.
    WriteProcFile("/proc/self/setgroups", "deny");
    // The form is "inside outside count": for user 1000 the text "0 1000 1" makes that one user
    // root in here.
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return false;
    // Private propagation keeps the mounts from spreading to other namespaces. Binding the folder
    // over itself makes it a mount of its own, which can be remounted without touching its
    // surroundings.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // The flags the mount below carries must stay as they are.
    struct statvfs fs;
    // A remount replaces the flags, and the kernel refuses one that drops inherited restrictions.
    // statvfs reports ST_ bits and mount wants MS_ bits, so they are translated one by one.
    unsigned long kept = 0;
    if (::statvfs(folder.c_str(), &fs) == 0)
    {
        if (fs.f_flag & ST_NOSUID)
            kept |= MS_NOSUID;
        if (fs.f_flag & ST_NODEV)
            kept |= MS_NODEV;
        if (fs.f_flag & ST_NOEXEC)
            kept |= MS_NOEXEC;
        if (fs.f_flag & ST_NOATIME)
            kept |= MS_NOATIME;
        if (fs.f_flag & ST_RELATIME)
            kept |= MS_RELATIME;
    }
    // Read-only takes this second call, because the first bind ignores other flags.
    return ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) == 0;
}

// Also the mark by which the test tells a skip from a failure, so a body must not return this
// text.
constexpr char kSkipped[] = "skipped: no user namespace with a read-only bind mount here";

// Runs the body in a child process that sees the folder read-only; its
// answer (empty: all checks held) comes back through a pipe.
std::string InReadOnlyFolder(const std::string& folder, const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        // Runs in the child because unshare cannot be undone for the process that calls it. The
        // child also works on its own copy of memory, so the string is what the parent learns from
        // it.
        const std::string answer = MountReadOnly(folder) ? body() : std::string(kSkipped);
        (void)!::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    // End of file comes once the write ends are closed, which is why the parent closed its own.
    // Reading comes before waitpid: a long answer could fill the pipe and block the child while
    // the parent waits for it.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash or an uncaught exception ends the child by a signal and is reported here.
    if (!WIFEXITED(status))
        return "the child process did not finish";
    return answer;
}

// Returns the bytes unchanged, and an empty string for a file that cannot be opened.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(TreeSaveTest, AReadOnlyModelFolderKeepsItsFileAndTheChangeInMemory)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("tree-save");
    const fs::path folder = home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
    fs::copy_file(testsupport::TestDataDir() / "trees" / "AddWorkbook" / "Plant.xlsx", folder / "Plant.xlsx");
    InstallServiceImplementations();
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    // As in the window, where the model file is saved.
    theApp.m_bModelFileSavingEnabled = true;
    const fs::path modelFile = folder / "QuorModel.qorx";
    const std::string before = ReadFile(modelFile);
    ASSERT_FALSE(before.empty());

    const std::string answer = InReadOnlyFolder(
        folder.string(),
        [&]() -> std::string
        {
            CQuorModelFile& model = *theApp.m_model;
            CQuorTreeViewBase view(ExplorerTreeKind::Tables);
            view.SetModelFile(&model);
            view.InitTree();
            TreeCommandUi ui;
            CTreeCommands commands(view, ui, AppSession());
            // Problems are gathered as text, since a failed EXPECT in the child would not reach
            // the parent's test result.
            std::string problems;
            // A warning names the model file and why it was not written.
            const auto checkWarning = [&](const char* command)
            {
                std::string shown;
                for (const auto& message : presenter.GetMessages())
                {
                    if (message.text.Find(CString(modelFile.string().c_str())) >= 0 &&
                        message.text.Find("Read-only file system") >= 0)
                        return;
                    shown += " [" + message.text.str() + "]";
                }
                problems += std::string(command) + ": no warning names the file and the reason;" + shown + "\n";
            };

            CTreeNode* buy = view.Tree().Root().FindByLabel("BUY");
            if (buy == nullptr || buy->ChildCount() == 0)
                return "no source of BUY in the tree";
            view.Tree().SetCurrent(buy->Child(0));
            commands.Execute(ID_TREE_SUPPRESS_SOURCE);
            // Leaves just the messages of the Save that follows.
            presenter.Clear();
            commands.Execute(ID_FILE_SAVE);
            checkWarning("Save");
            if (model.FindTableLinear("BUY")->GetSource(0)->m_bEnabled)
                problems += "Save: the suppression was lost\n";

            ui.chooseWorkbookFile = [&](const CString&, CString& path)
            {
                path = (folder / "Plant.xlsx").string().c_str();
                return true;
            };
            // Applies the sheets as offered, in place of the dialog.
            ui.addWorkbookDialog = [](CAddWorkbookModel& sheets) { return sheets.Apply() != FALSE; };
            presenter.Clear();
            commands.Execute(ID_TREE_ADD_WORKBOOK_TABLES);
            checkWarning("Add Tables in a Workbook");
            // Looks through the sources of all tables, so it does not matter which table the
            // workbook went to. The search is for lower case although the file is "Plant.xlsx".
            bool added = false;
            for (int t = 0; t < model.m_tables.GetSize(); ++t)
                for (int s = 0; s < model.m_tables[t]->GetSourceCount(); ++s)
                    added |= model.m_tables[t]->GetSource(s)->m_strSource.Find("plant.xlsx") >= 0;
            if (!added)
                problems += "Add Tables in a Workbook: no source reads the workbook in memory\n";
            // Another address would mean that the model had been replaced, and with it the unsaved
            // change.
            if (theApp.m_model.get() != &model)
                problems += "Add Tables in a Workbook: the model was loaded again\n";
            return problems;
        });
    // Done before the skip, which returns from the test while the presenter is a local object.
    SetMessagePresenter(previous);
    if (answer == kSkipped)
        GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
    // Compared in the parent, outside the read-only mount.
    EXPECT_EQ(ReadFile(modelFile), before);
}
