#pragma once
// The test classes of a folder share one program; its first argument names the class to run.

#include <QtTest>

namespace quorvel::test {

using TestMainFunction = int (*)(int argc, char *argv[]);

// Lists a class's main under its name; true, to initialize a static.
bool RegisterTestMain(const char *name, TestMainFunction main);

}  // namespace quorvel::test

// QTEST_MAIN's body, as a function the program's main calls when the class is named.
#define QUORVEL_TEST_MAIN(TestObject)                                                          \
  static int Run##TestObject(int argc, char *argv[]) {                                         \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
    QTEST_MAIN_SETUP()                                                                         \
    TestObject tc;                                                                             \
    QTEST_SET_MAIN_SOURCE_PATH                                                                 \
    return QTest::qExec(&tc, argc, argv);                                                      \
  }                                                                                            \
  [[maybe_unused]] static const bool kRegistered##TestObject =                                 \
      ::quorvel::test::RegisterTestMain(#TestObject, &Run##TestObject);

// For a class that sets up its application itself.
#define QUORVEL_TEST_CUSTOM_MAIN(TestObject, Function)                                         \
  [[maybe_unused]] static const bool kRegistered##TestObject =                                 \
      ::quorvel::test::RegisterTestMain(#TestObject, &Function);
