// The scans in AVX-512's 64 lanes: this file alone is compiled for AVX-512 (F and BW), AVX2,
// POPCNT and BMI (CMakeLists.txt), and byte_scan.cpp runs it only where the processor has all.
#include "device_index/reader/byte_scan_loops.h"

#if defined(__x86_64__) && (!defined(__AVX512F__) || !defined(__AVX512BW__) || \
                            !defined(__AVX2__) || !defined(__POPCNT__) || !defined(__BMI__))
#error "byte_scan_avx512.cpp is compiled for AVX-512 F and BW, AVX2, POPCNT and BMI"
#endif

constinit const byte_lanes::scan_set byte_lanes::scans_avx512_64 = scans_of<lanes_64>;
