// Run under wine: a child started with the program's creation flags, handed to WindowsJobs
// with the calls the program makes, starts a process of its own; ending its tree must end
// both, with the exit code QProcess reads as a crash. The child must also have no console
// window.
#include "process/windows_jobs.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring self_path()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

PROCESS_INFORMATION start(const std::wstring &arguments, DWORD flags)
{
    std::wstring command = L"\"" + self_path() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &process))
        std::fwprintf(stderr, L"CreateProcess failed: %lu\n", GetLastError());
    return process;
}

bool ended_within(HANDLE process, DWORD msecs)
{
    return WaitForSingleObject(process, msecs) == WAIT_OBJECT_0;
}

// How QProcess on Windows tells a crash from an exit (qprocess_win.cpp, findExitCode): the
// code its own kill() gives, or an NT status of the exception range.
bool qprocess_reads_a_crash(DWORD code)
{
    return code == 0xf291 || (code >= 0x80000000 && code < 0xD0000000);
}

int child(const wchar_t *report)
{
    const PROCESS_INFORMATION grandchild = start(L"grandchild", 0);
    FILE *file = _wfopen(report, L"w");
    std::fwprintf(file, L"%d %lu\n", GetConsoleWindow() == nullptr ? 1 : 0, grandchild.dwProcessId);
    std::fclose(file);
    Sleep(INFINITE);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 3 && std::wcscmp(argv[1], L"child") == 0)
        return child(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"grandchild") == 0) {
        Sleep(INFINITE);
        return 0;
    }

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring report = std::wstring(folder) + L"windows_job_report.txt";
    DeleteFileW(report.c_str());
    WindowsJobs jobs;
    const PROCESS_INFORMATION child = start(L"child \"" + report + L"\"", tool_creation_flags);
    if (!jobs.child_started(child.dwProcessId)) {
        std::fwprintf(stderr, L"FAIL: the child could not be put into a job\n");
        return 1;
    }
    // The child writes its report once its own child runs.
    int no_console = -1;
    unsigned long grandchild_pid = 0;
    for (int waited = 0; waited < 30000 && grandchild_pid == 0; waited += 50) {
        Sleep(50);
        if (FILE *file = _wfopen(report.c_str(), L"r")) {
            if (std::fwscanf(file, L"%d %lu", &no_console, &grandchild_pid) != 2)
                grandchild_pid = 0;
            std::fclose(file);
        }
    }
    if (grandchild_pid == 0) {
        std::fwprintf(stderr, L"FAIL: the child did not report within 30 seconds\n");
        return 1;
    }
    HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, grandchild_pid);
    int failures = 0;
    if (no_console != 1) {
        std::fwprintf(stderr, L"FAIL: the child has a console window\n");
        ++failures;
    }
    jobs.end_child_tree(child.dwProcessId);
    if (!ended_within(child.hProcess, 10000)) {
        std::fwprintf(stderr, L"FAIL: the child outlived the end of its tree\n");
        ++failures;
    }
    // Read by QProcess as a crash, as its own kill is: any other code would pass for the
    // tool's own failure, and a Stop for a failed download.
    DWORD code = 0;
    if (!GetExitCodeProcess(child.hProcess, &code) || !qprocess_reads_a_crash(code)) {
        std::fwprintf(stderr,
                      L"FAIL: the ended child's exit code is %#lx, which QProcess reads as the "
                      L"tool's own exit\n",
                      code);
        ++failures;
    }
    if (grandchild && !ended_within(grandchild, 10000)) {
        std::fwprintf(stderr, L"FAIL: what the child started outlived the end of its tree\n");
        ++failures;
    }
    // Once reaped, its pid may be another process's: ending it then ends nothing.
    jobs.child_reaped(child.dwProcessId);
    jobs.end_child_tree(child.dwProcessId);
    std::wprintf(L"windows jobs: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
