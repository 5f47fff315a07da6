# Cross-builds the suite for 64-bit Arm Linux (Debian arm64) with g++-aarch64-linux-gnu.
set(suite_triplet aarch64-linux-gnu)
set(suite_processor aarch64)
set(suite_debian_arch arm64)
# Pointer authentication (the hardened build's branch protection) by qemu's
# own algorithm: five times faster than the architected one, the same code run.
set(suite_qemu_options -cpu max,pauth-impdef=on)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
