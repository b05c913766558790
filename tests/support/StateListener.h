#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/StateProbe.h"

namespace Quildor::Testing {

// Fails every test, and every test suite (its SetUpTestSuite and TearDownTestSuite), that leaves
// the state of a registered probe changed, and puts that state back. The shared test main installs
// it last, so that its failures are reported before the test's result is printed.
class StateListener final : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override;
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    std::unique_ptr<KeptStates> suiteStates;
    std::unique_ptr<KeptStates> testStates;
};

} // namespace Quildor::Testing
