// The host's Win32 helpers under Wine: command-line arguments as UTF-8, the single-instance
// mutex in the Global namespace, and a job object that ends its processes when it is closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entrypoint_arguments.h"
#include "single_instance.h"
#include "win_test_support.h"

namespace {

// Runs the helper with a raw command-line tail and returns what it printed.
std::string RunHelper(const std::wstring& arguments, DWORD* exitCode = nullptr) {
    // Both pipe ends are created inheritable, then the read end is withdrawn, so the child
    // receives only the end it writes to.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // Failures come back as marker text that no expected output equals, and exitCode is left
    // untouched, so a caller's starting value shows that nothing ran.
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "<no pipe>";
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    const std::wstring program = wintest::HelperPath();
    // The program path is quoted because it may contain spaces. The arguments are appended raw,
    // which lets a test decide the quoting itself. The string is not const because CreateProcessW
    // may write to its buffer.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // Handle inheritance must be TRUE for the pipe to reach the child. The parent's own write end
    // is closed straight afterwards: while it stayed open, the read loop below would never see the
    // end of the output.
    const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return "<not started>";
    }
    std::string output;
    char buffer[256];
    DWORD read = 0;
    // Reads until the last write end closes, and only then waits for the process. The other way
    // round, a child that fills the pipe would block on writing while this side waits for it to
    // exit.
    while (::ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        output.append(buffer, read);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    if (exitCode) *exitCode = code;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(readEnd);
    return output;
}

TEST(EntrypointArgumentsTest, Utf16BecomesUtf8) {
    // Six Cyrillic letters become twelve bytes. The emoji is two UTF-16 units on Windows and must
    // come out as one four-byte sequence, not as two converted halves.
    const struct {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"ruvadid://open?x=1", "ruvadid://open?x=1"},
        {L"\u041f\u0440\u0438\u0432\u0435\u0442",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::wstring(1, wchar_t(0xDC00)), "\xEF\xBF\xBD"},  // a lone surrogate is replaced
    };
    for (const auto& c : cases) {
        // The length counts UTF-16 units without the terminator, so no trailing zero byte may
        // appear in the result.
        EXPECT_EQ(Utf8FromUtf16(c.text.c_str(), static_cast<int>(c.text.size())), c.utf8);
    }
    // A null pointer gives an empty string even when the length is positive.
    EXPECT_EQ(Utf8FromUtf16(nullptr, 3), "");
}

TEST(EntrypointArgumentsTest, ProcessCommandLineIsSplitWithoutTheProgram) {
    // No shell stands between, so & reaches the helper as it is. The empty pair of quotes must
    // survive as an argument of its own, the quoted words stay together, and a\"b yields a"b.
    const std::string output = RunHelper(
        L"args \"\" \"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\" "
        L"a\\\"b \"ruvadid://login?code=1&x=2\" plain");
    EXPECT_EQ(output,
              "[args]\n[]\n[\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
              "\xD0\xBC\xD0\xB8\xD1\x80]\n[a\"b]\n[ruvadid://login?code=1&x=2]\n[plain]\n");
}

TEST(SingleInstanceTest, SecondCreateOfTheGlobalMutexSeesItExists) {
    ::SetEnvironmentVariableW(L"RUVADID_INSTANCE_KEY", nullptr);
    // The environment variable is cleared before the name is read, and helpers started later
    // inherit that environment.
    const std::string name = SingleInstanceGuard::guardName();
    ASSERT_EQ(name, "Global\\GrrqOQHOdyjgzjWbvaeaJcwhplehBwshh");
    const std::wstring wideName = wintest::Wide(name);

    // Free before: another process creates and drops it without a conflict.
    DWORD probe = 99;
    // The helper's exit code carries what it found: 0 for a new mutex. Starting from 99 makes a
    // helper that never ran fail the check too. Its handle is gone once it exits, so the name is
    // free again for the guard.
    RunHelper(L"mutex " + wideName, &probe);
    EXPECT_EQ(probe, 0u);

    // Has to live to the end of the test, as the later checks count on its mutex still existing.
    SingleInstanceGuard first;
    EXPECT_EQ(first.acquire("VoveZAZ"), SingleInstanceGuard::Result::firstInstance);

    // A second start, in this process or another, finds it.
    HANDLE second = ::CreateMutexW(nullptr, TRUE, wideName.c_str());
    // CreateMutexW succeeds on an existing name as well, and only the last error tells the cases
    // apart, so it is read before any other call.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    if (second) ::CloseHandle(second);
    RunHelper(L"mutex " + wideName, &probe);
    EXPECT_EQ(probe, static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    SingleInstanceGuard another;
    EXPECT_EQ(another.acquire("VoveZAZ"), SingleInstanceGuard::Result::handedOver);
}

// The job object as the app ties the tunnel core to its own life.
class JobObjectTest : public ::testing::Test {
protected:
    // The caller owns the returned handle. EXPECT is used because ASSERT cannot be used in a
    // function that returns a value.
    HANDLE makeJob(bool killOnClose) {
        HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
        EXPECT_NE(job, nullptr);
        if (killOnClose) {
            // Zeroed, so closing on kill is the one limit set. This flag is accepted only through
            // the extended structure, not the basic one.
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            EXPECT_TRUE(::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                                  sizeof(limits)));
        }
        return job;
    }

    // Starts the helper inside the job; the process handle.
    HANDLE startIn(HANDLE job, const std::wstring& arguments) {
        // Started suspended so that it joins the job before running any code; otherwise it could
        // start a child that stays outside the job.
        PROCESS_INFORMATION process = wintest::StartSuspended(wintest::HelperPath(), arguments);
        EXPECT_NE(process.hProcess, nullptr);
        if (!process.hProcess) return nullptr;
        EXPECT_TRUE(::AssignProcessToJobObject(job, process.hProcess));
        ::ResumeThread(process.hThread);
        ::CloseHandle(process.hThread);
        // The caller must close this handle; the thread's handle is already closed. A failed start
        // returns null instead.
        return process.hProcess;
    }
};

TEST_F(JobObjectTest, ClosingAKillOnCloseJobEndsItsProcessAndWhatItStarted) {
    // Declared first and so destroyed last, after both processes have been waited for: Windows
    // does not delete the file of a running program.
    wintest::TempDir temp;
    // A copy under its own name lets the child be told apart from the helper in the process list.
    const std::wstring child = temp.helperCopy(L"core-child.exe");
    HANDLE job = makeJob(true);
    HANDLE process = startIn(job, L"spawn \"" + child + L"\"");
    ASSERT_NE(process, nullptr);
    const auto children = wintest::WaitForProcesses(L"core-child.exe", 1, ::GetProcessId(process));
    ASSERT_EQ(children.size(), 1u);
    // SYNCHRONIZE is needed for the wait and the query right for the job check. Opened while the
    // child runs, the handle stays valid after it ends.
    HANDLE grandchild = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, children[0]);
    ASSERT_NE(grandchild, nullptr);
    BOOL inJob = FALSE;
    EXPECT_TRUE(::IsProcessInJob(grandchild, job, &inJob));
    EXPECT_TRUE(inJob);  // children join their parent's job

    // Still running after 200 ms, so the exits seen below come from closing the job and not from
    // the helper finishing by itself.
    EXPECT_EQ(::WaitForSingleObject(process, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    ::CloseHandle(job);
    EXPECT_EQ(::WaitForSingleObject(process, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(::WaitForSingleObject(grandchild, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    ::CloseHandle(grandchild);
    ::CloseHandle(process);
}

// The counterpart of the test above: it shows that the limit, not the closing alone, ends the
// processes. Nothing else stops this helper, so the test terminates it and waits for its end.
TEST_F(JobObjectTest, WithoutTheLimitClosingTheJobLeavesTheProcessRunning) {
    HANDLE job = makeJob(false);
    HANDLE process = startIn(job, L"sleep");
    ASSERT_NE(process, nullptr);
    ::CloseHandle(job);
    EXPECT_EQ(::WaitForSingleObject(process, 500), static_cast<DWORD>(WAIT_TIMEOUT));
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, 10000);
    ::CloseHandle(process);
}

}  // namespace
