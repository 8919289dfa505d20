#pragma once
// Ending a process while one of its threads waits in Synchronize for the main thread. The
// test runs itself again as a child process (a fresh one: no thread of the test before it
// comes along); there the waiter starts, and once it sleeps in that wait the child calls exit.
// A bound kills a child that hangs in its exit.
#include "platform/kernel/Time.h"
#include "rtl/Thread.h"
#include "support/Poll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <ostream>
#include <spawn.h>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

// How the child ended.
enum class ChildEnd { Exited, WaiterNeverWaited, Hung, Other };

inline std::ostream& operator<<(std::ostream& out, ChildEnd end) {
    constexpr const char* kNames[] = {"exited", "the waiter never waited", "hung in its exit",
                                      "ended otherwise"};
    return out << kNames[static_cast<int>(end)];
}

// The scheduler's state letter of one of this process's threads ('S' while it sleeps).
inline char ThreadState(DWORD tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which is in parentheses and may hold blanks.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// Called from a test: in the child, startWaiter makes some thread call Synchronize (which is
// never served) and the child exits once that thread sleeps in its wait; in the test's own
// process, it runs that child and tells how it ended.
inline ChildEnd ExitWhileAThreadWaitsForTheMainThread(const std::function<void()>& startWaiter,
                                                      std::chrono::seconds bound) {
    constexpr const char* kChildVariable = "KORVID_EXIT_WHILE_WAITING_CHILD";
    if (std::getenv(kChildVariable)) {
        // Which thread queued a call: the wake hook runs on it, just before it waits.
        static std::atomic<DWORD> waiter{0};
        SetWakeMainThread([] { waiter = GetCurrentThreadId(); });
        startWaiter();
        const bool waiting = PollUntil([] {
            const DWORD tid = waiter.load();
            return tid != 0 && ThreadState(tid) == 'S';
        });
        std::exit(waiting ? 0 : 3);
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string self = "/proc/self/exe";
    std::vector<char*> argv{self.data(), filter.data(), nullptr};
    std::string mark = std::string(kChildVariable) + "=1";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(mark.data());
    env.push_back(nullptr);
    // The child's test report would only repeat this one; what it says on errors is kept.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int failed =
        posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return ChildEnd::Other;
    int status = 0;
    if (!PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, bound)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return ChildEnd::Hung;
    }
    if (!WIFEXITED(status)) return ChildEnd::Other;
    return WEXITSTATUS(status) == 0   ? ChildEnd::Exited
           : WEXITSTATUS(status) == 3 ? ChildEnd::WaiterNeverWaited
                                      : ChildEnd::Other;
}

} // namespace test_support
