/*
 * Keeps one snapshot of the probed state around each suite and a second around each test inside
 * it. The end of either compares and restores through its own snapshot, then drops it, so changes
 * made by suite set-up and by a test are reported apart.
 */
#include "tests/support/StateListener.h"

#include <string>

namespace Quildor::Testing {

void StateListener::OnTestSuiteStart(const ::testing::TestSuite&) {
    suiteStates = std::make_unique<KeptStates>();
}

void StateListener::OnTestSuiteEnd(const ::testing::TestSuite& suite) {
    if (!suiteStates) return;
    for (const std::string& change : suiteStates->RestoreChanged())
        ADD_FAILURE() << "test suite " << suite.name() << " left process-wide state changed: " << change;
    suiteStates.reset();
}

void StateListener::OnTestStart(const ::testing::TestInfo&) {
    testStates = std::make_unique<KeptStates>();
}

void StateListener::OnTestEnd(const ::testing::TestInfo& test) {
    if (!testStates) return;
    // RestoreChanged has already put the state back when the loop begins; the failures only report
    // it.
    for (const std::string& change : testStates->RestoreChanged())
        ADD_FAILURE_AT(test.file(), test.line()) << "the test left process-wide state changed: " << change;
    testStates.reset();
}

} // namespace Quildor::Testing
