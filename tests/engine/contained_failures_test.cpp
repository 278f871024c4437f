/*
 * Checks that error log lines and recorded failures share one count, which warnings leave alone
 * and which keeps growing after the list of texts has reached kKept.
 */
#include "engine/core/contained_failures.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::ContainedFailures;

class ContainedFailuresTest : public TestWorld {};

TEST_F(ContainedFailuresTest, ErrorLogLinesAndRecordedFailuresCountPerEngine) {
  EXPECT_EQ(ContainedFailures::Count(), 0u);  // the fixture's engine started a run
  Engine::Log::Warning("not a failure");
  Engine::Log::Error("timer 3: boom");
  ContainedFailures::Record("Effect=Blast: bad", false);
  EXPECT_EQ(ContainedFailures::Count(), 2u);
  EXPECT_EQ(ContainedFailures::Texts(), (std::vector<std::string>{"timer 3: boom", "Effect=Blast: bad"}));
  // The two failures above plus kKept + 5 more make the kKept + 7 expected next.
  for (size_t i = 0; i < ContainedFailures::kKept + 5; ++i) ContainedFailures::Record("again", false);
  EXPECT_EQ(ContainedFailures::Count(), ContainedFailures::kKept + 7);
  EXPECT_EQ(ContainedFailures::Texts().size(), ContainedFailures::kKept);
}

}  // namespace
}  // namespace Varnok::Testing
