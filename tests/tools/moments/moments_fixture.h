#pragma once
// The Moments suite: every moment test is a Moments.<case>, so `ctest -R '^Moments\.'` runs them.

#include <gtest/gtest.h>

namespace apogee {

class Moments : public ::testing::Test {};

}  // namespace apogee
