#pragma once
// One executable per test folder holds that folder's QtTest classes, so the build links a handful of
// programs instead of one per file. This header is included ahead of every test source (through the
// precompiled header, or -include without one): QTEST_MAIN and QTEST_GUILESS_MAIN then register the
// class under its file name ("test_scheduler.cpp" -> "scheduler") instead of defining main(), and
// suite.cpp runs the class named on the command line in the application object it asked for.

#include <QTest>

namespace vl::test {

using SuiteEntry = int (*)(int argc, char* argv[]);

// Records `run` under the name taken from `sourceFile`; a second class from the same file aborts.
bool registerSuiteEntry(const char* sourceFile, SuiteEntry run);

}  // namespace vl::test

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN

// The body is Qt's QTEST_MAIN_WRAPPER with main() renamed.
#define VL_SUITE_ENTRY(TestObject, ...)                                                              \
    namespace {                                                                                      \
    int vlRunSuiteEntry(int argc, char* argv[]) {                                                    \
        QTest::Internal::callInitMain<TestObject>();                                                 \
        __VA_ARGS__                                                                                  \
        TestObject tc;                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                   \
        return QTest::qExec(&tc, argc, argv);                                                        \
    }                                                                                                \
    const bool vlSuiteEntryRegistered = vl::test::registerSuiteEntry(__FILE__, vlRunSuiteEntry);     \
    }

#define QTEST_MAIN(TestObject) VL_SUITE_ENTRY(TestObject, QTEST_MAIN_SETUP())
#define QTEST_GUILESS_MAIN(TestObject) VL_SUITE_ENTRY(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
