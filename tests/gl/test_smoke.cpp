/*
 * Clears the frame to red and reads one pixel back through gltest::ReadPixels.
 */
#include "GlTest.h"

#include <gtest/gtest.h>

TEST(GlContext, ClearColourReadsBack)
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> p = gltest::ReadPixels(10, 10, 1, 1);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
}
