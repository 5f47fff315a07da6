// leak_canary [kept]: ends with one heap block of 64 bytes not released:
// unreachable, or with "kept" still held by a global. The leak tests run it to
// prove that their checker would see a block left behind.
#include <cstdlib>
#include <cstring>

namespace {

void* volatile held = nullptr;

}  // namespace

int main(int argc, char** argv) {
    held = std::malloc(64);
    if (argc < 2 || std::strcmp(argv[1], "kept") != 0) held = nullptr;
    return 0;
}
