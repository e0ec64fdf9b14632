// Stands in for yt-dlp.exe (and, under the name deno.exe, for deno) under wine, where the
// Linux stand-in's shell can't run. What it does is chosen by the end of the URL, its last
// argument, as there: "ok", "fail" and "service-…" play what a release recorded (as
// replay_transcript.py does: the scenario "merge", "audio", "failure" or the mode itself of
// STANDIN_RELEASE, from the folder STANDIN_TRANSCRIPTS names), "ok" with a conversion child and its
// result made by the ffmpeg it was handed; "hang" waits with a child, both to be ended.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::wstring variable(const wchar_t *name)
{
    wchar_t value[4096];
    const DWORD size = GetEnvironmentVariableW(name, value, 4096);
    return size > 0 && size < 4096 ? std::wstring(value, size) : std::wstring();
}

// Lines go out as the tool's do with PYTHONIOENCODING=utf-8, and at once: the program reads
// them live.
void say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void append(const std::wstring &path, const std::string &text)
{
    if (path.empty())
        return;
    if (FILE *file = _wfopen(path.c_str(), L"ab")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

std::wstring self_path()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Itself again, as a conversion child; it shares this one's output and job.
// Starts the program with the rest of the command line, its output the stand-in's own.
HANDLE start(const std::wstring &program, const std::wstring &rest)
{
    std::wstring command = L"\"" + program + L"\" " + rest;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        say("standin: " + utf8(program) + " did not start\n");
        std::exit(2);
    }
    CloseHandle(process.hThread);
    append(variable(L"STANDIN_PID_FILE"), std::to_string(process.dwProcessId) + "\n");
    return process.hProcess;
}

HANDLE start_child(const wchar_t *mode)
{
    return start(self_path(), mode);
}

struct Arguments {
    std::wstring home;
    std::vector<std::pair<std::wstring, std::wstring>> prints; // template, file
    bool audio = false;
    std::wstring js_runtimes;
    std::wstring ffmpeg;  // --ffmpeg-location
    std::wstring cookies; // --cookies or --cookies-from-browser
    std::wstring mode;
};

Arguments read(int argc, wchar_t *argv[])
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-P" && i + 1 < argc && arguments.home.empty())
            arguments.home = argv[i + 1];
        else if (argument == L"--print-to-file" && i + 2 < argc)
            arguments.prints.emplace_back(argv[i + 1], argv[i + 2]);
        else if (argument == L"-x")
            arguments.audio = true;
        else if (argument == L"--js-runtimes" && i + 1 < argc)
            arguments.js_runtimes = argv[i + 1];
        else if (argument == L"--ffmpeg-location" && i + 1 < argc)
            arguments.ffmpeg = argv[i + 1];
        else if ((argument == L"--cookies" || argument == L"--cookies-from-browser") &&
                 i + 1 < argc)
            arguments.cookies = argv[i + 1];
    }
    const std::wstring url = argv[argc - 1];
    arguments.mode = url.substr(url.find_last_of(L"=/") + 1);
    return arguments;
}

std::string file_bytes(const std::wstring &path)
{
    std::string bytes;
    if (FILE *file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

// Makes the result, as the real tool does with the ffmpeg it was handed: a second of a test
// picture and tone, H.264 and AAC, or MP3 by LAME.
void make_result(const Arguments &arguments, const std::wstring &file)
{
    if (arguments.ffmpeg.empty()) {
        append(file, "media\n");
        return;
    }
    const std::wstring tone = L"-f lavfi -i sine=duration=1 ";
    const HANDLE ffmpeg = start(
        arguments.ffmpeg, L"-nostdin -loglevel error " +
                              (arguments.audio ? tone + L"-c:a libmp3lame"
                                               : L"-f lavfi -i testsrc=size=320x180:duration=1 " +
                                                     tone + L"-c:v libx264 -c:a aac") +
                              L" -y \"" + file + L"\"");
    WaitForSingleObject(ffmpeg, INFINITE);
}

std::wstring wide(const std::string &text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide_text(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide_text.data(), size);
    return wide_text;
}

// Plays the scenario as the release printed and recorded it, the recording's folder and
// record file this invocation's own, and its files' names too (the process's number beside
// each video's id). Each record line is written where the release said it wrote one.
int replay(const Arguments &arguments, const std::wstring &scenario)
{
    std::wstring release = variable(L"STANDIN_RELEASE");
    if (release.empty())
        release = L"2026.08.19";
    const std::wstring base = variable(L"STANDIN_TRANSCRIPTS") + L"\\" + release + L"\\" + scenario;
    const std::string output = file_bytes(base + L".out");
    std::vector<std::string> records;
    std::istringstream lines(file_bytes(base + L".record.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            records.push_back(line);
    if (output.empty()) {
        say("standin: no transcript " + utf8(base) + "\n");
        return 2;
    }
    const std::wstring record_file = arguments.prints.empty() ? L"" : arguments.prints[0].second;
    const std::string pid = std::to_string(GetCurrentProcessId());
    const auto own = [&](std::string text, const std::string &folder) {
        text =
            replaced(replaced(text, "/FOLDER", folder), "/RECORDS/record.jsonl", utf8(record_file));
        for (const std::string &record : records)
            if (record.rfind("[\"start\",\"", 0) == 0) {
                const std::string id = record.substr(10, record.find('"', 10) - 10);
                text = replaced(text, "[" + id + "]", "[" + id + "-" + pid + "]");
                text = replaced(text, "\"" + id + "\"", "\"" + id + "-" + pid + "\"");
            }
        return text;
    };
    // The recording's folder is the download folder, which holds the tool's one folder (its
    // "-P", the partial folder). A record's strings are JSON: the folder's backslashes escaped.
    const std::string folder = utf8(arguments.home.substr(0, arguments.home.find_last_of(L"\\/")));
    const std::string json_folder = replaced(folder, "\\", "\\\\");
    size_t next = 0;
    for (size_t at = 0; at < output.size();) {
        const size_t end = output.find_first_of("\r\n", at);
        const std::string piece = output.substr(at, end == std::string::npos ? end : end + 1 - at);
        at = end == std::string::npos ? output.size() : end + 1;
        say(own(piece, folder));
        if (piece.rfind("[info] Writing '", 0) != 0 || next >= records.size())
            continue;
        const std::string &record = records[next++];
        if (record.rfind("[\"done\",", 0) == 0) {
            // Its third value, the result's path, as recorded: no escapes in it.
            size_t quote = 0;
            for (int i = 0; i < 5; ++i)
                quote = record.find('"', quote) + 1;
            const std::string path = record.substr(quote, record.find('"', quote) - quote);
            const std::wstring file = wide(own(path, folder));
            if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
                make_result(arguments, file);
        }
        append(record_file, own(record, json_folder) + "\n");
    }
    return output.find("\nERROR:") != std::string::npos ? 1 : 0;
}

int succeed(const Arguments &arguments)
{
    // What the program hands every child, as the tool sees it. (Wine gives no child a console
    // window, whatever its flags: only Windows tells a missing CREATE_NO_WINDOW here.)
    say("console window: " + std::string(GetConsoleWindow() ? "shown" : "none") + "\n");
    say("PYTHONIOENCODING=" + utf8(variable(L"PYTHONIOENCODING")) + "\n");
    say("JavaScript runtime: " + utf8(arguments.js_runtimes) + "\n");
    say("ffmpeg location: " + utf8(arguments.ffmpeg) + "\n");
    if (!arguments.cookies.empty())
        say("cookies: " + utf8(arguments.cookies) + "\n");
    const HANDLE child = start_child(L"--convert");
    WaitForSingleObject(child, INFINITE);
    return replay(arguments, arguments.audio ? L"audio" : L"merge");
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc < 2)
        return 2;
    const std::wstring last = argv[argc - 1];
    if (last == L"--convert") {
        say("converting in a child of the tool\n");
        return 0;
    }
    if (last == L"--wait")
        Sleep(INFINITE);
    if (last == L"--version") {
        const std::wstring name = self_path();
        say(name.find(L"deno") != std::wstring::npos ? "deno 2.9.1\n"
                                                     : utf8(variable(L"STANDIN_VERSION")) + "\n");
        return 0;
    }
    const Arguments arguments = read(argc, argv);
    if (arguments.mode == L"ok")
        return succeed(arguments);
    if (arguments.mode == L"fail")
        return replay(arguments, L"failure");
    // The video service changed under the tool, as the releases met it.
    if (arguments.mode.rfind(L"service-", 0) == 0)
        return replay(arguments, arguments.mode);
    if (arguments.mode == L"hang") {
        append(variable(L"STANDIN_PID_FILE"), std::to_string(GetCurrentProcessId()) + "\n");
        start_child(L"--wait");
        say("started\n");
        Sleep(INFINITE);
    }
    say("standin: unknown mode '" + utf8(arguments.mode) + "'\n");
    return 2;
}
