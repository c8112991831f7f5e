#include <gtest/gtest.h>

#include "platform/db/OdbcHeaders.h"

#include <link.h>

#include <string>

namespace
{
// Whether the ODBC driver manager is among the objects the process has loaded.
bool DriverManagerLoaded()
{
    bool found = false;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find("/libodbc.so") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

// Asked as the test program starts, before any test makes a call.
const bool g_loadedAtStart = DriverManagerLoaded();
} // namespace

// A program that makes no ODBC call does not load the driver manager; its
// first call loads it and reaches the library's own function.
TEST(OdbcCalls, TheDriverManagerIsLoadedAtTheFirstCall)
{
    EXPECT_FALSE(g_loadedAtStart);
    SQLHANDLE env = SQL_NULL_HANDLE;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    EXPECT_TRUE(DriverManagerLoaded());
    EXPECT_EQ(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}
