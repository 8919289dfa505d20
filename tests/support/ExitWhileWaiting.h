#pragma once
// Ending a process while one of its threads waits in Synchronize for the main thread: the
// child process starts the waiter, sees it asleep in that wait and calls exit. A bound kills a
// child that hangs in its exit.
#include "platform/kernel/Time.h"
#include "rtl/Thread.h"
#include "support/Poll.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

// In a child process: startWaiter makes some thread call Synchronize (which is never served);
// once that thread sleeps in its wait, the child calls exit. The child's first thread may not
// pass for the main thread (thread ids are kept from before the fork), so startWaiter must not
// serve calls itself.
inline ChildEnd ExitWhileAThreadWaitsForTheMainThread(const std::function<void()>& startWaiter,
                                                      std::chrono::seconds bound) {
    const pid_t child = fork();
    if (child == -1) return ChildEnd::Other;
    if (child == 0) {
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
