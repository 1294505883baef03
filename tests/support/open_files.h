// How many files the test process has open, counted the way its system counts them (one file for
// each kind of system; the build picks one), so a test can see that a run left none open.
#pragma once

namespace open_files {

// The number of files, descriptors or handles the process holds open now.
int count();

}  // namespace open_files
