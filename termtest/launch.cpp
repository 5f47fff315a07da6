// The launch of a program, built in the parent before fork: the command that
// runs it (under Wine, its .exe) and the environment it gets, with the
// variables that set the test builds' seams.
#include "termtest/launch.h"

#include <pwd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

extern char** environ;

namespace termtest::detail {
namespace {

// The name part of a "NAME=value" entry.
std::string env_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// True for the variables of the seams, which a program never inherits.
bool seam_variable(const std::string& name) {
    return std::find(std::begin(kSeamVariables), std::end(kSeamVariables), name) !=
           std::end(kSeamVariables);
}

// The extra entries of the run: TERM, the seams', then the caller's.
std::vector<std::string> wanted_entries(const ProgramOptions& options) {
    std::vector<std::string> wanted = {"TERM=xterm"};
    if (options.fail_allocation != 0)
        wanted.push_back("NUMERO_FAIL_ALLOC=" + std::to_string(options.fail_allocation));
    if (!options.allocation_stats.empty())
        wanted.push_back("NUMERO_ALLOC_STATS=" + options.allocation_stats);
    if (options.clock_second >= 0)
        wanted.push_back("PINNED_CLOCK_SECOND=" + std::to_string(options.clock_second));
    wanted.insert(wanted.end(), options.env.begin(), options.env.end());
    return wanted;
}

// The caller's environment without the seams' variables, then the wanted
// entries, each replacing an inherited entry of the same name.
std::vector<std::string> program_environment(const ProgramOptions& options) {
    const std::vector<std::string> wanted = wanted_entries(options);
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = seam_variable(env_name(text));
        for (const std::string& w : wanted) replaced = replaced || env_name(w) == env_name(text);
        if (!replaced) result.push_back(text);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        bool overridden = false;  // a later entry of the same name wins
        for (std::size_t j = i + 1; j < wanted.size(); ++j)
            overridden = overridden || env_name(wanted[j]) == env_name(wanted[i]);
        if (!overridden) result.push_back(wanted[i]);
    }
    return result;
}

// `inside` (a path in this build tree) when it is one of the suite's programs,
// NAME/NAME: NAME; otherwise "".
std::string program_name(const std::string& inside) {
    const std::size_t slash = inside.find('/');
    if (slash == std::string::npos || slash == 0) return "";
    const std::string name = inside.substr(0, slash);
    return inside.substr(slash + 1) == name ? name : "";
}

// The command that runs `program`: itself; for a program of this build tree
// under Wine, wine and the .exe at the same place in the Windows tree, with
// no address randomization (setarch -R: Wine without its preloader cannot keep
// a randomized heap off the page it maps at 0x7ffe0000; see docs/windows.md);
// for one of the suite's programs (NAME/NAME in this tree) with
// TERMTEST_PROGRAM_DIR set, DIR/NAME, as a package or an install lays them out.
std::vector<std::string> command(const std::string& program) {
    const std::string native = std::string(TERMTEST_BUILD_TREE) + "/";
    if (program.compare(0, native.size(), native) != 0) return {program};
    const std::string inside = program.substr(native.size());
    const std::string tree = windows_tree();
    if (!tree.empty())
        return {"/usr/bin/setarch", "-R", "/usr/bin/wine", tree + "/" + inside + ".exe"};
    const char* dir = std::getenv("TERMTEST_PROGRAM_DIR");
    const std::string name = program_name(inside);
    if (dir == nullptr || name.empty()) return {program};
    return {std::string(dir) + "/" + name};
}

}  // namespace

std::string windows_tree() {
    const char* tree = std::getenv("TERMTEST_WINDOWS_TREE");
    return tree != nullptr ? tree : "";
}

void prepare(Launch& launch, const std::string& program, const ProgramOptions& options,
             const std::vector<std::string>& args) {
    launch.arg_text = command(program);
    launch.arg_text.insert(launch.arg_text.end(), args.begin(), args.end());
    launch.env_text = program_environment(options);
    for (std::string& a : launch.arg_text) launch.argv.push_back(a.data());
    launch.argv.push_back(nullptr);
    for (std::string& e : launch.env_text) launch.envp.push_back(e.data());
    launch.envp.push_back(nullptr);
    if (const struct passwd* nobody = getpwnam("nobody")) {
        launch.nobody_uid = nobody->pw_uid;
        launch.nobody_gid = nobody->pw_gid;
    }
}

}  // namespace termtest::detail

namespace termtest {

bool under_wine() {
    return !detail::windows_tree().empty();
}

}  // namespace termtest
