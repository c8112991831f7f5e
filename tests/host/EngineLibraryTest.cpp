// A test engine loaded with dlopen calls the host back through the contract.
#include "appcore/EventPump.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "resources/StringTable.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "host/HostFileServices.h"
#include "host/HostModelServices.h"
#include "host/HostRunControl.h"
#include "util/MessageBoxes.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{

bool OkString(UINT id, CString& out)
{
    if (id != 51)
        return false;
    out = "Click on OK to continue";
    return true;
}

// Asks for a stop at the given dispatch, as the Stop command would.
class StopAfterPump : public IEventPump
{
public:
    explicit StopAfterPump(int stopAt) : m_stopAt(stopAt) {}
    void DispatchPendingEvents() override
    {
        if (++m_count == m_stopAt)
            theApp.RequestStop();
    }

private:
    int m_stopAt;
    int m_count = 0;
};

class EngineLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_TEST_ENGINE_PATH, 1);
        QuorEngineHostArea& area = GetHostArea();
        std::memset(area.parameters.homeDirectory, 0, sizeof(area.parameters.homeDirectory));
        std::strncpy(area.parameters.homeDirectory, m_dir.c_str(), sizeof(area.parameters.homeDirectory) - 1);
        ASSERT_TRUE(GetEngineLibraries().LoadEdition(EngineEdition::Standard)) << GetEngineLibraries().GetLastError();
        theApp.SetIdle(FALSE); // a run is active
    }
    void TearDown() override
    {
        Services::Get().SetEvents(nullptr); // before the library goes
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
    }

    EngineCallResult Generate(const char* exercise)
    {
        const EngineEntries& e = GetEngineLibraries().Entries(EngineEdition::Standard);
        std::string model(kModelNameWidth, ' ');
        std::memcpy(model.data(), exercise, std::strlen(exercise));
        QuorEngineHostArea& area = GetHostArea();
        return CallEngineEntry(
            [&]
            {
                return e.generate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, &area.callbacks,
                                  &area.parameters);
            });
    }

    int LiveEngineResources()
    {
        void* lib = ::dlopen(QUOR_TEST_ENGINE_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (lib == nullptr)
            return -1;
        auto fn = reinterpret_cast<int (*)()>(::dlsym(lib, "QuorTestEngineLiveResources"));
        int n = fn != nullptr ? fn() : -1;
        ::dlclose(lib);
        return n;
    }

    testsupport::TempFolder m_folder{"engine-lib"};
    const fs::path m_dir = m_folder.path();
    testsupport::AppStateGuard m_state; // idle flag, services, message boxes, string table
};

} // namespace

TEST_F(EngineLibraryTest, EngineUsesTheFileServices)
{
    EngineCallResult r = Generate("FILES");
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(r.result, 0) << "number of the first failed check in the engine";
    EXPECT_EQ(CountOpenHostFileHandles(), 0);
}

TEST_F(EngineLibraryTest, HostNeverWritesPastTheEnginesBuffers)
{
    ::setenv("QUORTESTVAR", "abcdefghij", 1);
    SetLoadStringHook(&OkString);
    EngineCallResult r = Generate("CAPACITY");
    EXPECT_EQ(r.result, 0) << "number of the first failed check in the engine";
    ::unsetenv("QUORTESTVAR");
}

TEST_F(EngineLibraryTest, EngineMessagesAreRecordedExceptWhilePaused)
{
    GetEngineMessages().RemoveAll();
    EngineCallResult r = Generate("MESSAGES");
    EXPECT_EQ(r.result, 0);
    CEngineMessageList& list = GetEngineMessages();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0).m_strCode, "E001");
    EXPECT_EQ(list.GetAt(0).m_aTables.GetSize(), 1);
    EXPECT_EQ(list.GetAt(1).m_strMessage, "last");
    list.RemoveAll();
}

TEST_F(EngineLibraryTest, StopRequestedDuringTheCallIsAnsweredByThePump)
{
    Services::Get().SetEvents(std::make_unique<StopAfterPump>(3));
    EngineCallResult r = Generate("PUMP");
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(r.result, 3) << "the pump answers stop at the call during which Stop was given";
}

TEST_F(EngineLibraryTest, AbortUnwindsToTheHostAndLeaksNothing)
{
    theApp.m_nEngineStopCode = 0;
    EngineCallResult r = Generate("ABORT");
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.abortCode, 77);
    EXPECT_EQ(theApp.m_nEngineStopCode, 77);
    EXPECT_EQ(LiveEngineResources(), 0) << "the engine's objects were destroyed while unwinding";
    EXPECT_EQ(CountOpenHostFileHandles(), 0) << "the file the engine left open was closed";
    // The host goes on: the next call works.
    EXPECT_EQ(Generate("FILES").result, 0);
}

TEST_F(EngineLibraryTest, AnExceptionFromTheEngineFailsTheCallInsteadOfTheProgram)
{
    EngineCallResult r = Generate("THROW");
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.failure, "engine failure");
    EXPECT_EQ(LiveEngineResources(), 0);
}

TEST_F(EngineLibraryTest, EntriesAreBoundAndTheEditionIsLoadedOnce)
{
    const EngineEntries& e = GetEngineLibraries().Entries(EngineEdition::Standard);
    ASSERT_NE(e.serverValue, nullptr);
    float value = 0;
    e.serverValue("NTOL            ", kServerValueNameWidth, &value);
    EXPECT_FLOAT_EQ(value, 0.5f);
    GetHostArea().parameters.modelType = MODELTYPE_STANDARD;
    EXPECT_FLOAT_EQ(GetNtolValue(), 0.5f);
    EXPECT_TRUE(GetEngineLibraries().LoadEdition(EngineEdition::Standard));
}

TEST(EngineLibraryLoad, RefusesAWrongVersionAMissingEntryAndAMissingLibrary)
{
    EnableMessageBoxes(FALSE);
    CEngineLibraries libraries;
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_TEST_ENGINE_BADVERSION_PATH, 1);
    EXPECT_FALSE(libraries.LoadEdition(EngineEdition::Standard));
    EXPECT_EQ(libraries.GetLastError(), "Incorrect QUOR.DLLversion 12.000 detected.\n\nVersion 12.000 expected.");
    EXPECT_FALSE(libraries.IsLoaded(EngineEdition::Standard));

    // The test engine has no periodic entries.
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_TEST_ENGINE_PATH, 1);
    EXPECT_FALSE(libraries.LoadEdition(EngineEdition::Periodic));
    EXPECT_NE(libraries.GetLastError().Find("PQRSSERVERVALUE"), -1);
    EXPECT_FALSE(libraries.IsLoaded(EngineEdition::Periodic));

    ::setenv("QUOR_ENGINE_LIBRARY", "/nonexistent/libquorengine.so", 1);
    EXPECT_FALSE(libraries.LoadEdition(EngineEdition::Global));
    EXPECT_EQ(libraries.GetLastError(), "Error loading MQRS.dll");
    EnableMessageBoxes(TRUE);
}
