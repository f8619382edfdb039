// Entry point of test-set: the registered tests of the other files of this
// folder are run by the randomised test runner.
#include "harness/test.h"

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
