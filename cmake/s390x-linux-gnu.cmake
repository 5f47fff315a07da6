# Cross-builds the suite for 64-bit IBM Z Linux (Debian s390x), big-endian,
# with g++-s390x-linux-gnu.
set(suite_triplet s390x-linux-gnu)
set(suite_processor s390x)
set(suite_debian_arch s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
