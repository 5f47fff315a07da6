# Cross-builds the suite for 64-bit Arm Linux (Debian arm64) with g++-aarch64-linux-gnu.
set(suite_triplet aarch64-linux-gnu)
set(suite_processor aarch64)
set(suite_debian_arch arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
