// The main of every test executable: GoogleTest and GoogleMock with their flags, and the listener
// that fails a test leaving process-wide state changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/StateListener.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Quildor::Testing::StateListener);
    return RUN_ALL_TESTS();
}
