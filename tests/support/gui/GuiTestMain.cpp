// The main of every GUI test program: Qt's offscreen platform (unless another
// is asked for), the settings and the XDG folders in a temporary folder, one
// QApplication for all tests, and a time limit of each test's own.
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
// A test that waits on a box or dialog nobody answers ends at its own limit
// (QUOR_GUI_TEST_TIMEOUT seconds, 300 unless set), long before ctest's: it
// fails naming what was left open, and every modal window is closed from then
// on so that the test unwinds. A test stuck outside the event loop ends the
// program a minute after its limit, naming the test.
class TestTimeLimit : public ::testing::EmptyTestEventListener
{
public:
    TestTimeLimit()
    {
        const char* text = std::getenv("QUOR_GUI_TEST_TIMEOUT");
        const int seconds = text ? std::atoi(text) : 0;
        m_limit = std::chrono::seconds(seconds > 0 ? seconds : 300);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { OverTime(); });
        m_closer.setInterval(100);
        QObject::connect(&m_closer, &QTimer::timeout, []() { CloseModal(); });
        m_watchdog = std::thread([this]() { Watch(); });
    }
    ~TestTimeLimit() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_watchdog.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        m_timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_limit));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_test = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit + std::chrono::seconds(60);
        m_running = true;
        m_changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        m_timer.stop();
        m_closer.stop();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_changed.notify_all();
    }

private:
    void OverTime()
    {
        QString open;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            open = QStringLiteral("the box \"") + box->text() + QStringLiteral("\" was left open");
        else if (QWidget* modal = QApplication::activeModalWidget())
            open = QStringLiteral("the dialog ") + modal->objectName() + QStringLiteral(" \"") + modal->windowTitle() +
                   QStringLiteral("\" was left open");
        else
            open = QStringLiteral("no box or dialog was open");
        ADD_FAILURE() << "the test ran longer than its limit of " << m_limit.count() << " s: " << open.toStdString();
        CloseModal();
        m_closer.start();
    }
    static void CloseModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->done(QMessageBox::Cancel);
        }
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit)
        {
            if (!m_running)
            {
                m_changed.wait(lock);
                continue;
            }
            const auto deadline = m_deadline;
            if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_running && !m_quit &&
                m_deadline == deadline)
            {
                std::fprintf(stderr, "%s is still running a minute past its limit of %lld s: the program ends\n",
                             m_test.c_str(), static_cast<long long>(m_limit.count()));
                std::fflush(stderr);
                _exit(1);
            }
        }
    }

    std::chrono::seconds m_limit{300};
    QTimer m_timer;
    QTimer m_closer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_test;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_quit = false;
    std::thread m_watchdog;
};
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::TempFolder home("gui");
    for (const char* name : {"settings", "config", "data", "cache", "runtime"})
        std::filesystem::create_directories(home.path() / name);
    std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
    setenv("QUOR_SETTINGS_DIR", home.File("settings").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", home.File("cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.File("runtime").c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Registered after the QApplication (its timers need it) and removed
    // before it goes.
    auto* limit = new TestTimeLimit;
    ::testing::UnitTest::GetInstance()->listeners().Append(limit);
    const int result = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release(limit);
    return result;
}
