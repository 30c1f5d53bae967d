// Suites that run once more under a comma-decimal locale (scripts/install-deps provides
// de_DE.UTF-8): that run sets QMX_TEST_LOCALE, and this check makes sure the locale took effect,
// so that a missing locale fails loudly instead of testing the plain run twice.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace qmx::test {

// Null in the plain run; else the locale that the run must be under.
inline const char* ExpectedTestLocale() { return std::getenv("QMX_TEST_LOCALE"); }

inline void ExpectCommaLocaleInEffect() {
  const char* expected = ExpectedTestLocale();
  ASSERT_NE(expected, nullptr);
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  EXPECT_EQ(std::string(numeric ? numeric : ""), expected) << "is the locale installed? run scripts/install-deps";
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

}  // namespace qmx::test
