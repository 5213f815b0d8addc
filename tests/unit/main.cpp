// Runs the unit tests in a working directory of their own.
#include <gtest/gtest.h>

#include "support/PrivateWorkdir.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::PrivateWorkdir workdir;
    return RUN_ALL_TESTS();
}
