// Test helpers shared by every suite: a private folder removed afterwards, environment variables set for a
// scope, and whole files read and written.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif

namespace zr::test {

// A fresh folder below `parent` (the system's temp folder when empty); its path ends with the separator
// ("/", on Windows "\\"). A test whose folder holds the pipe's sockets passes "/tmp/": a socket's path must
// stay short whatever TMPDIR says.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent = {}) {
        const std::filesystem::path base =
            parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
#ifdef _WIN32
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path folder = base / ("zr-files-" + std::to_string(random() % 1000000000u));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error)) path_ = folder.string() + "\\";
        }
        if (path_.empty()) path_ = "Z:\\nonexistent\\";
#else
        std::string pattern = (base / "zr-files-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = std::string(made != nullptr ? made : "/nonexistent") + "/";
#endif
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
    // A path below the folder; "a/b" names a sub-folder's file on Windows too.
    std::string operator/(const std::string& name) const {
#ifdef _WIN32
        std::string native = name;
        for (char& c : native)
            if (c == '/') c = '\\';
        return path_ + native;
#else
        return path_ + name;
#endif
    }

private:
    std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable while in scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(name_, value);
    }
    ~ScopedEnv() { Set(name_, old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    static void Set(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
        // The C runtime passes the change on to the process environment (SetEnvironmentVariable), where
        // the system's calls read it; an empty value removes the variable.
        _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
#endif
    }

    std::string name_;
    std::optional<std::string> old_;
};

// Points the user's temporary folder (TMPDIR; on Windows TMP and TEMP, which GetTempPath reads) at a fresh
// folder below `parent` while in scope, and removes it afterwards.
class ScopedTempRoot {
public:
    explicit ScopedTempRoot(const std::string& parent = {})
        : scratch_(parent), path_(scratch_.Path().substr(0, scratch_.Path().size() - 1)),
#ifdef _WIN32
          tmp_("TMP", path_), temp_("TEMP", path_) {
    }
#else
          tmpdir_("TMPDIR", path_) {
    }
#endif
    // The folder, without a trailing separator.
    const std::string& Path() const { return path_; }

private:
    ScratchFolder scratch_;
    std::string path_;
#ifdef _WIN32
    ScopedEnv tmp_;
    ScopedEnv temp_;
#else
    ScopedEnv tmpdir_;
#endif
};

// Writes the bytes as the whole file (created or truncated).
void WriteTestFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);

}  // namespace zr::test
