// Run under wine: a tool started as the program starts one, put into its job the way the
// program does, starts a process of its own; ending the job must end both. The tool must
// also have no console window and see PYTHONIOENCODING=utf-8.
#include "process/windows_job.h"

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

// Runs this same executable again with the given arguments. On failure the returned structure
// stays zeroed, so its process id is 0 and its handles are null.
PROCESS_INFORMATION start(const std::wstring &arguments, DWORD flags)
{
    // A named, writable string, because CreateProcessW may modify the command line it is given.
    std::wstring command = L"\"" + self_path() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &process))
        std::fwprintf(stderr, L"CreateProcess failed: %lu\n", GetLastError());
    return process;
}

// True only once the process has ended; a timeout and a failed wait both give false.
bool ended_within(HANDLE process, DWORD msecs)
{
    return WaitForSingleObject(process, msecs) == WAIT_OBJECT_0;
}

// The tool's role: starts the grandchild first, so that the report can carry its process id, then
// sleeps until it is ended from outside.
int tool(const wchar_t *report)
{
    wchar_t encoding[32] = L"";
    GetEnvironmentVariableW(tool_encoding_variable, encoding, 32);
    const PROCESS_INFORMATION grandchild = start(L"grandchild", 0);
    FILE *file = _wfopen(report, L"w");
    std::fwprintf(file, L"%ls %d %lu\n", encoding, GetConsoleWindow() == nullptr ? 1 : 0,
                  grandchild.dwProcessId);
    std::fclose(file);
    Sleep(INFINITE);
    return 0;
}

} // namespace

// One executable plays three roles, told apart by its arguments: with none of the known ones it is
// the test itself.
int wmain(int argc, wchar_t *argv[])
{
    if (argc == 3 && std::wcscmp(argv[1], L"tool") == 0)
        return tool(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"grandchild") == 0) {
        Sleep(INFINITE);
        return 0;
    }

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring report = std::wstring(folder) + L"windows_job_report.txt";
    // A report left by an earlier run would otherwise be read at once, with a stale process id.
    DeleteFileW(report.c_str());
    // Set before the start, since the child inherits this process's environment.
    SetEnvironmentVariableW(tool_encoding_variable, tool_encoding);
    WindowsJob job;
    // The quotes keep a path with spaces one argument, as the tool role needs exactly three.
    const PROCESS_INFORMATION child = start(L"tool \"" + report + L"\"", tool_creation_flags);
    if (!job.add(child.dwProcessId)) {
        std::fwprintf(stderr, L"FAIL: the tool could not be put into the job\n");
        return 1;
    }
    // The tool writes its report once its own child runs.
    wchar_t encoding[32] = L"";
    int no_console = -1;
    unsigned long grandchild_pid = 0;
    // Up to 600 polls of 50 ms, 30 seconds of sleep in all.
    for (int waited = 0; waited < 30000 && grandchild_pid == 0; waited += 50) {
        Sleep(50);
        if (FILE *file = _wfopen(report.c_str(), L"r")) {
            // A half-written report yields fewer than three values; the id goes back to 0 so that
            // polling goes on.
            if (std::fwscanf(file, L"%31ls %d %lu", encoding, &no_console, &grandchild_pid) != 3)
                grandchild_pid = 0;
            std::fclose(file);
        }
    }
    if (grandchild_pid == 0) {
        std::fwprintf(stderr, L"FAIL: the tool did not report\n");
        return 1;
    }
    // Opened before the job ends: the handle keeps referring to this process even after it is
    // gone, while its id could be reused.
    HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, grandchild_pid);
    int failures = 0;
    if (std::wcscmp(encoding, tool_encoding) != 0) {
        std::fwprintf(stderr, L"FAIL: the tool saw PYTHONIOENCODING=%ls\n", encoding);
        ++failures;
    }
    if (no_console != 1) {
        std::fwprintf(stderr, L"FAIL: the tool has a console window\n");
        ++failures;
    }
    job.end();
    if (!ended_within(child.hProcess, 10000)) {
        std::fwprintf(stderr, L"FAIL: the tool outlived its job\n");
        ++failures;
    }
    if (grandchild && !ended_within(grandchild, 10000)) {
        std::fwprintf(stderr, L"FAIL: what the tool started outlived its job\n");
        ++failures;
    }
    std::wprintf(L"windows job: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
