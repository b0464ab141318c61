// Test helpers shared by every suite: a private folder removed afterwards, environment variables set for a
// scope, and whole files read and written.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace zr::test {

// A fresh folder below `parent` (the system's temp folder when empty); its path ends with "/". A test whose
// folder holds the pipe's sockets passes "/tmp/": a socket's path must stay short whatever TMPDIR says.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent = {}) {
        std::string pattern =
            ((parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent)) / "zr-files-XXXXXX")
                .string();
        char* made = mkdtemp(pattern.data());
        path_ = std::string(made != nullptr ? made : "/nonexistent") + "/";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable while in scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Writes the bytes as the whole file (created or truncated).
void WriteTestFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);

}  // namespace zr::test
