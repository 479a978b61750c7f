// Precompiled for the tests.
#pragma once

#include "core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../tests/support/printers.h"
