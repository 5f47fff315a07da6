# Cross-builds the suite for 32-bit Arm Linux with hardware floating point
# (Debian armhf) with g++-arm-linux-gnueabihf.
set(suite_triplet arm-linux-gnueabihf)
set(suite_processor arm)
set(suite_debian_arch armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
