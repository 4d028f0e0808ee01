#pragma once

#include "support/FakePrograms.h"

#include <gtest/gtest.h>

/** A test with a folder of fake programs first on PATH. */
class FakePath : public ::testing::Test, protected FakePrograms
{
};
