#pragma once
// Point comparison for framework tests: both coordinates within eps, the actual point in the message.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Math.h"

inline ::testing::AssertionResult near(engine::Vec2 actual, engine::Vec2 expected, float eps = 0.01f) {
  if (std::fabs(actual.x - expected.x) <= eps && std::fabs(actual.y - expected.y) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                       << expected.x << ", " << expected.y << ")";
}
