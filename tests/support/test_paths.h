#pragma once
// Where this build keeps its programs and where the tests' fixture files lie.
// They are not compile flags of the tests: an object that named the checkout's
// folder could not be taken from the compiler cache by a clone elsewhere.
#include <QString>

// The build's bin folder (the program, its plugins and data, the sample back end).
QString testBinDir();
// tests/support/fixtures of this checkout.
QString testFixturesDir();
// The tests/ folder of this checkout (__FILE__ names it only relative to the
// checkout: "./tests/...").
QString testSourceDir();
