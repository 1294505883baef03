// The scans in AVX2's 32 lanes: this file alone is compiled for AVX2, POPCNT and BMI
// (CMakeLists.txt), and byte_scan.cpp runs it only where the processor has all three.
#include "device_index/reader/byte_scan_loops.h"

#if defined(__x86_64__) && (!defined(__AVX2__) || !defined(__POPCNT__) || !defined(__BMI__))
#error "byte_scan_avx2.cpp is compiled for AVX2, POPCNT and BMI, the features its users ask for"
#endif

constinit const byte_lanes::scan_set byte_lanes::scans_avx2_32 = scans_of<lanes_32>;
