// Runs the unit tests in a working directory of their own, each test from the state a fresh start gives.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/FreshState.h"
#include "support/PrivateWorkdir.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::PrivateWorkdir workdir;
    if (!workdir.problem.empty() && !::testing::GTEST_FLAG(list_tests)) {
        std::fprintf(stderr, "kaldrex unit tests: %s\n", workdir.problem.c_str());
        return 1;
    }
    // A child run stands for a fresh start of its own: it runs its one test exactly as it begins.
    if (!testsupport::IsChildRun()) testsupport::StartEveryTestFresh();
    return RUN_ALL_TESTS();
}
