/*
 * Holds the program's one pointer to the installed keeper, null until set and never deleted here.
 */
#include "model/KeptModelTables.h"

namespace
{

IKeptModelTables*& Keeper()
{
    static IKeptModelTables* keeper = nullptr;
    return keeper;
}

} // namespace

IKeptModelTables* GetKeptModelTables()
{
    return Keeper();
}

void SetKeptModelTables(IKeptModelTables* keeper)
{
    Keeper() = keeper;
}
