// ZvTestPch.h: the headers nearly every test source includes, compiled once per build
// and shared by the test programs (parsing GoogleTest dominates a test file's compile).
// Nothing here may depend on a test program's own definitions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"
