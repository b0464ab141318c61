/*
 * Edits the exchange-service list. ChangeList takes an exclusive flock on a lock file beside the
 * list, loads the lines, lets the given change edit them, and then writes them back or deletes the
 * file when no line remains. Registering and unregistering are the two changes passed to it.
 */
#include "ServiceRegistry.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "HostDatabase.h"
#include "platform/UPlatformFiles.h"
#include "text/UTextUtils.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace hostsim {
namespace {

template <typename Change>
void ChangeList(Change change) {
    std::string file = zr::ExchangeServiceFile();
    std::string lockFile = file + ".lock";
    int lock = open(zr::ToNativePath(lockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) throw THostError("Sperrdatei " + lockFile + " kann nicht ge\xC3\xB6" "ffnet werden");
    // The lock is held across load, change and save, so two hosts changing the list at once cannot
    // drop each other's lines; closing the descriptor releases it, on the error path too.
    flock(lock, LOCK_EX);
    try {
        std::vector<std::string> lines;
        zr::LoadLinesRetry(lines, file);
        change(lines);
        if (lines.empty()) {
            std::remove(zr::ToNativePath(file).c_str());
        } else {
            // Written beside it, flushed and renamed over it by the file services: a reader never meets half a list.
            zr::SaveStreamRetry(zr::JoinLines(lines), file);
        }
    } catch (...) {
        close(lock);
        throw;
    }
    close(lock);
}

// Compares whole lines exactly, so every duplicate of the name goes and a line that differs only
// in case stays.
void RemoveName(std::vector<std::string>& lines, const std::string& serverName) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line != serverName) kept.push_back(line);
    lines.swap(kept);
}

}  // namespace

void RegisterServer(const std::string& serverName) {
    ChangeList([&](std::vector<std::string>& lines) {
        // Removing before appending moves a re-registered name to the end instead of listing it
        // twice.
        RemoveName(lines, serverName);
        lines.push_back(serverName);
    });
}

void UnregisterServer(const std::string& serverName) {
    ChangeList([&](std::vector<std::string>& lines) { RemoveName(lines, serverName); });
}

}  // namespace hostsim
