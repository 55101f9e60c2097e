// The one Qt application of a test program that drives windows, as the host has one: made
// before the first test, gone after the last and before the process's static objects (the
// module's pages save their settings then). Linked in as an object library, so that its
// registration is never dropped by the linker.
#include <gtest/gtest.h>

#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

class QtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Dates in UTC, so that their texts are the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
    // A double click made of two clicks of a test is one even on a slow machine.
    QApplication::setDoubleClickInterval(400);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

}  // namespace
