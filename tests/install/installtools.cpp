#include "tests/install/installtools.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace inst {

std::string stageInstall(const std::string& root) {
    const CommandResult r = run("DESTDIR=" + quote(root) + " " + quote(CMAKE_COMMAND) + " --install " +
                                quote(BUILD_DIR) + " --prefix /usr");
    if (r.status != 0) throw std::runtime_error("cmake --install failed:\n" + r.output);
    return root + "/usr/bin/tesselmoravine";
}

std::string buildDebianPackage(const std::string& dir) {
    // cpack's own install step first runs the Makefile generator's "preinstall"
    // target, a build of the whole tree. The tree is built before the tests run,
    // and a build must not run under the other tests, so name a generator that
    // has no such target: cpack then only installs, strips and packages.
    const CommandResult r =
        run(quote(CPACK_COMMAND) + " -G DEB --config " + quote(BUILD_DIR "/CPackConfig.cmake") + " -B " +
            quote(dir) + " -D CPACK_CMAKE_GENERATOR=Ninja");
    if (r.status != 0) throw std::runtime_error("cpack failed:\n" + r.output);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".deb") return entry.path().string();
    throw std::runtime_error("cpack made no .deb:\n" + r.output);
}

e2e::Options launcherOptions(const std::vector<std::string>& argv, const std::string& home,
                             std::vector<std::pair<std::string, std::string>> env) {
    e2e::Options o;
    o.argv = argv;
    o.workdir = home;
    o.env = std::move(env);
    o.env.emplace_back("HOME", home);
    bool xdgSet = false;
    for (const auto& [name, value] : o.env) xdgSet = xdgSet || name == "XDG_DATA_HOME";
    if (!xdgSet) o.unsetEnv.push_back("XDG_DATA_HOME");
    return o;
}

std::string playToMenuAndQuit(e2e::Session& s) {
    // The menu's title and last choice, as page cells (two columns each at 80).
    if (!s.waitForPageText(2, 14, "TESSELMORAVINE")) return "no menu title:\n" + s.dump();
    if (!s.waitForPageText(14, 13, "3..QUIT")) return "no quit choice:\n" + s.dump();
    s.send("3");
    const auto status = s.waitExit();
    if (!status) return "the menu did not end after 3:\n" + s.dump();
    if (!(*status == e2e::ExitStatus{.exited = true, .code = 0}))
        return "the menu ended with " + e2e::describe(*status) + ":\n" + s.dump();
    return "";
}

}  // namespace inst
