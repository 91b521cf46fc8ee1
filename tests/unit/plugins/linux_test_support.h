#pragma once

// Small Linux helpers of the inspector tests: commands, temporary folders, child processes.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace linuxtest {

struct CommandResult {
    int exitCode = -1;   // -1: could not start
    std::string output;  // stdout and stderr together
};

// Runs a program (searched on $PATH) with an argument list, no shell.
inline CommandResult RunCommand(const std::vector<std::string>& argv) {
    CommandResult result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.output = std::string("cannot start ") + argv[0];
        return result;
    }
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vove-inspector-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A copy of a system program under another name, executable.
inline std::string CopyProgram(const std::string& program, const std::string& target) {
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    std::filesystem::copy_file(program, target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    return target;
}

inline std::string ExecutableOf(pid_t pid) {
    std::error_code error;
    const auto target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : target.string();
}

inline pid_t ParentOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) return 0;
    return static_cast<pid_t>(parent);
}

// Every process now running `path`.
inline std::vector<pid_t> ProcessesRunning(const std::string& path) {
    std::vector<pid_t> pids;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid > 0 && ExecutableOf(pid) == path) pids.push_back(pid);
        }
        ::closedir(proc);
    }
    return pids;
}

// Waits until `count` processes run `path`; false after five seconds.
inline bool WaitForProcesses(const std::string& path, size_t count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ProcessesRunning(path).size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Whether a live (not yet ended) process of the group `group` remains.
inline bool GroupAlive(pid_t group) {
    bool alive = false;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0) continue;
            std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
            std::string stat;
            std::getline(file, stat);
            const size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            long parent = 0, pgrp = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &pgrp) != 3)
                continue;
            if (pgrp == group && state != 'Z' && state != 'X') alive = true;
        }
        ::closedir(proc);
    }
    return alive;
}

// A child process in a process group of its own; killed with its whole group at the end.
class ChildGroup {
public:
    explicit ChildGroup(const std::vector<std::string>& argv) {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (::posix_spawn(&m_pid, args[0], nullptr, &attributes, args.data(), environ) != 0)
            m_pid = 0;
        posix_spawnattr_destroy(&attributes);
    }
    ~ChildGroup() { stop(); }
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    pid_t pid() const { return m_pid; }

    // Waits for the leader to end by itself (the rest of its group goes on).
    void waitForExit() {
        if (m_pid > 0 && !m_reaped) {
            ::waitpid(m_pid, nullptr, 0);
            m_reaped = true;
        }
    }

    void stop() {
        if (m_pid <= 0) return;
        ::kill(-m_pid, SIGKILL);
        if (!m_reaped) ::waitpid(m_pid, nullptr, 0);
        // The rest of the group ends a moment later (a busy machine shows it): callers look at
        // the process list next, so wait until it is gone.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (GroupAlive(m_pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    bool m_reaped = false;
};

}  // namespace linuxtest
