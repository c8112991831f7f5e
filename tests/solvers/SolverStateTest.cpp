// The objects the solver library keeps between its calls live in the
// application object: the library makes them on first use, once, and the
// application's members hold them (the run and the window clear and read
// them there).
#include "appcore/QUOR32App.h"
#include "solvers/LPCol.h"
#include "solvers/SolverSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(SolverState, TheLibrarysObjectsAreMadeOnceAndHeldByTheApplication)
{
    CLPColIndex& columns = ColumnNameIndex();
    EXPECT_EQ(&columns, theApp.m_columnNameIndex.get());
    EXPECT_EQ(&columns, &ColumnNameIndex());
    CLPRowColIndex& elements = ElementIndex();
    EXPECT_EQ(&elements, theApp.m_elementIndex.get());
    EXPECT_EQ(&elements, &ElementIndex());
    CFixedMipVariableList& fixed = FixedMipVariables();
    EXPECT_EQ(&fixed, theApp.m_fixedMipVariables.get());
    EXPECT_EQ(&fixed, &FixedMipVariables());
}

} // namespace
