// Test entry point: the engine log stays quiet unless BRIGHTFOLD_LOG_ECHO is set.
//
// CTest counts a test whose output shows gtest's skip line as skipped, whatever its exit status.
// gtest skips every test of a suite whose set-up failed, so such a broken set-up would hide among
// the skips. The result printer is wrapped: a test skipped because its suite's set-up failed is
// printed as failed and the closing list of skips is left out, so CTest sees the failing exit
// status. A test that skips itself (GTEST_SKIP) still shows as skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/log/log.h"

namespace {

bool SuiteSetUpFailed(const ::testing::TestSuite* suite) { return suite && suite->ad_hoc_test_result().Failed(); }

class SetUpFailuresAreFailures : public ::testing::TestEventListener {
 public:
  explicit SetUpFailuresAreFailures(::testing::TestEventListener* printer) : printer_(printer) {}

  void OnTestProgramStart(const ::testing::UnitTest& u) override { printer_->OnTestProgramStart(u); }
  void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { printer_->OnTestIterationStart(u, i); }
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsSetUpStart(u); }
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsSetUpEnd(u); }
  void OnTestSuiteStart(const ::testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
  void OnTestStart(const ::testing::TestInfo& t) override { printer_->OnTestStart(t); }
  void OnTestPartResult(const ::testing::TestPartResult& r) override { printer_->OnTestPartResult(r); }
  void OnTestEnd(const ::testing::TestInfo& t) override {
    if (t.result()->Skipped() && SuiteSetUpFailed(::testing::UnitTest::GetInstance()->current_test_suite())) {
      std::printf("[  FAILED  ] %s.%s: not run, the set-up of its test suite failed\n", t.test_suite_name(), t.name());
      return;
    }
    printer_->OnTestEnd(t);
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsTearDownStart(u); }
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsTearDownEnd(u); }
  void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override {
    for (int s = 0; s < u.total_test_suite_count(); ++s)
      if (SuiteSetUpFailed(u.GetTestSuite(s))) {
        std::printf("[  FAILED  ] the set-up of test suite %s failed; its tests did not run\n", u.GetTestSuite(s)->name());
        std::fflush(stdout);
        return;
      }
    printer_->OnTestIterationEnd(u, i);
  }
  void OnTestProgramEnd(const ::testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

 private:
  std::unique_ptr<::testing::TestEventListener> printer_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEcho(std::getenv("BRIGHTFOLD_LOG_ECHO") != nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
  if (auto* printer = listeners.Release(listeners.default_result_printer()))
    listeners.Append(new SetUpFailuresAreFailures(printer));
  return RUN_ALL_TESTS();
}
