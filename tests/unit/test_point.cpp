/*
 * Checks Point's normalising, component lookup and arithmetic by exact float equality, each test
 * on points of its own, so a result off by a single rounding step fails.
 */
#include "base/Point.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

TEST(Point, NormalizeGivesUnitDirection)
{
    Point p(3.0f, 4.0f, 0.0f);
    p.Normalize();
    EXPECT_EQ(p.x, 0.6f);
    EXPECT_EQ(p.y, 0.8f);
    EXPECT_EQ(p.z, 0.0f);

    Point q(0.0f, -2.5f, 0.0f);
    q.Normalize();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, -1.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST(Point, ComponentFallsBackToZ)
{
    const Point p(1.0f, 2.0f, 3.0f);
    // Any index other than 0 or 1 reads z. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit in an int.
    const struct { int index; float expected; } cases[] = {
        {0, 1.0f}, {1, 2.0f}, {2, 3.0f}, {7, 3.0f}, {-1, 3.0f}, {-2147483647 - 1, 3.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(p.Component(c.index), c.expected) << "index " << c.index;
}

TEST(Point, TimesZeroIsAFullZeroPoint)
{
    static_assert(std::is_polymorphic<Point>::value, "a Point carries its class identity");
    // -2.0f * 0.0f gives negative zero, which compares equal to 0.0f, so the check on y accepts
    // either sign.
    const Point p = Point(1.5f, -2.0f, 1e30f) * 0.0f;
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);

    // Copied, passed through a base pointer and destroyed like any other.
    std::unique_ptr<Point> copy(new Point(p));
    EXPECT_EQ((*copy + Point(1.0f, 2.0f, 3.0f)).Component(2), 3.0f);
}

TEST(Point, ArithmeticIsComponentWise)
{
    const Point a(1.0f, 2.0f, 3.0f);
    const Point b(0.5f, -4.0f, 8.0f);
    const Point sum = a + b, diff = a - b, half = a / 2.0f;
    EXPECT_EQ(sum.x, 1.5f);  EXPECT_EQ(sum.y, -2.0f);  EXPECT_EQ(sum.z, 11.0f);
    EXPECT_EQ(diff.x, 0.5f); EXPECT_EQ(diff.y, 6.0f);  EXPECT_EQ(diff.z, -5.0f);
    EXPECT_EQ(half.x, 0.5f); EXPECT_EQ(half.y, 1.0f);  EXPECT_EQ(half.z, 1.5f);
}
