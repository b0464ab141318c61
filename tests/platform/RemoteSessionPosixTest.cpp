/*
 * Checks IsRemoteSession against a table of session environments. For each case, every variable in
 * kRuleVariables is either set to the case's value or unset, so the result depends only on the
 * case. Markers from SSH, XRDP and VNC make the session remote, and so does a DISPLAY that names a
 * host before its colon. An empty SSH or XRDP_SESSION value counts as unset. A DISPLAY such as
 * ":0", "unix:0", a socket path, or text without a colon stays local.
 */
#include "platform/URemoteSession.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zr {
namespace {

// One row of the table: a label for failure messages, the variables it sets, and the expected
// answer.
struct EnvCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> set;  // every other variable of the rule is unset
    bool remote;
};

// The variables each case controls; any variable listed here but absent from a case's set list is
// unset for that case.
const char* const kRuleVariables[] = {"SSH_CONNECTION", "SSH_CLIENT",       "XRDP_SESSION",
                                      "XRDP_SOCKET_PATH", "VNCDESKTOP", "DISPLAY"};

const EnvCase kCases[] = {
    {"nothing set", {}, false},
    {"local display", {{"DISPLAY", ":0"}}, false},
    {"local display with screen", {{"DISPLAY", ":1.0"}}, false},
    {"unix socket display", {{"DISPLAY", "unix:0"}}, false},
    {"socket path display", {{"DISPLAY", "/private/tmp/com.apple.launchd.x/org.xquartz:0"}}, false},
    {"display without colon", {{"DISPLAY", "garbage"}}, false},
    {"empty markers", {{"SSH_CONNECTION", ""}, {"SSH_CLIENT", ""}, {"XRDP_SESSION", ""}, {"DISPLAY", ":0"}}, false},
    {"ssh connection", {{"SSH_CONNECTION", "10.0.0.2 51234 10.0.0.1 22"}, {"DISPLAY", ":0"}}, true},
    {"ssh client only", {{"SSH_CLIENT", "10.0.0.2 51234 22"}}, true},
    {"x forwarded over ssh", {{"DISPLAY", "localhost:10.0"}}, true},
    {"display of another host", {{"DISPLAY", "buero-pc:0"}}, true},
    {"display by address", {{"DISPLAY", "192.168.1.20:0.0"}}, true},
    {"ipv6 display", {{"DISPLAY", "::1:0"}}, true},
    {"xrdp session", {{"XRDP_SESSION", "1"}, {"DISPLAY", ":10"}}, true},
    {"xrdp socket path", {{"XRDP_SOCKET_PATH", "/run/xrdp/sockdir"}, {"DISPLAY", ":10"}}, true},
    {"vnc desktop", {{"VNCDESKTOP", "buero:1 (anna)"}, {"DISPLAY", ":1"}}, true},
};

TEST(RemoteSessionTest, DecidesFromTheSessionEnvironment) {
    for (const EnvCase& c : kCases) {
        // Holds one case's environment guards until the end of the iteration, so they do not carry
        // over into the next case.
        std::vector<std::unique_ptr<test::ScopedEnv>> scoped;
        for (const char* name : kRuleVariables) {
            // Stays nullopt, meaning unset, unless the case names this variable; if it names it
            // twice, the last value wins.
            std::optional<std::string> value;
            for (const auto& [setName, setValue] : c.set)
                if (std::string(setName) == name) value = setValue;
            scoped.push_back(std::make_unique<test::ScopedEnv>(name, value));
        }
        EXPECT_EQ(c.remote, IsRemoteSession()) << c.name;
    }
}

}  // namespace
}  // namespace zr
