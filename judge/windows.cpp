// Windows. A run is a job object of its own, so that ending the job ends
// whatever the program started; its input and output are files in a folder
// of the judge's, apart from the run's empty working folder.
#include "process.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <windows.h>

namespace
{

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system's time neither cuts a run short nor
// prolongs it.
double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A command line as the C runtime splits it back into words.
std::string commandLine(const std::vector<std::string> &words)
{
    std::string line;
    for (const std::string &word : words) {
        if (!line.empty())
            line += ' ';
        line += '"';
        std::size_t slashes = 0;
        for (char c : word) {
            if (c == '\\') {
                slashes++;
                continue;
            }
            // Backslashes are special only in front of a quote. One backslash and a quote become
            // three backslashes and a quote: two for the backslash, one to escape the quote.
            // Before another character they stay as they were.
            line.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
            slashes = 0;
            line += c;
        }
        // Doubled so that a word ending in a backslash does not escape the closing quote.
        line.append(2 * slashes, '\\');
        line += '"';
    }
    return line;
}

HANDLE inheritable(const std::string &path, bool writing)
{
    // TRUE marks the handle as inheritable; without it the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string readAtMost(const std::string &path, std::size_t most)
{
    std::ifstream file(path, std::ios::binary);
    std::string text;
    char block[65536];
    // The last, shorter block marks the stream as failed but still counts: 70000 bytes come as
    // 65536, then 4464, then 0, which ends the loop. The text can pass `most` by part of a block,
    // hence the cut below.
    while (text.size() < most && file.read(block, sizeof block).gcount() > 0)
        text.append(block, static_cast<std::size_t>(file.gcount()));
    if (text.size() > most)
        text.resize(most);
    return text;
}

void removeFolder(const std::string &folder)
{
    std::error_code ignored;
    // A file just closed by an ended process may be held a moment longer.
    for (int attempt = 0; attempt < 50 && std::filesystem::exists(folder, ignored); attempt++) {
        std::filesystem::remove_all(folder, ignored);
        if (ignored)
            Sleep(20);
    }
}

// Null `limits` means a tool, which gets no job, no time or output limit, and the judge's own
// environment and working folder.
Outcome run(const std::vector<std::string> &words, const std::string &input, const Limits *limits,
            bool withErrors)
{
    Outcome outcome;
    const std::string io = newTemporaryFolder();
    const std::string folder = limits ? newTemporaryFolder() : "";
    if (io.empty() || (limits && folder.empty()))
        return outcome;
    const std::string inPath = io + "\\in.txt", outPath = io + "\\out.txt";
    {
        // The inner block closes the file, and so writes out its last bytes, before the child's
        // handle to it is opened.
        std::ofstream in(inPath, std::ios::binary);
        in.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    HANDLE in = inheritable(inPath, false), out = inheritable(outPath, true);
    // With errors wanted, both streams use one handle and so one file position, and neither writes
    // over the other.
    HANDLE nowhere = withErrors ? out : inheritable("NUL", true);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = nowhere;
    // Only the system's own folders and name: nothing else of the judge's.
    char system[MAX_PATH] = "C:\\Windows";
    GetEnvironmentVariableA("SystemRoot", system, sizeof system);
    // An environment block is a row of strings, each ended by a null, with one more null after the
    // last.
    std::string environment = std::string("PATH=") + system + "\\system32;" + system + '\0' +
                              "SystemRoot=" + system + '\0' + '\0';
    std::string line = commandLine(words);
    HANDLE job = limits ? CreateJobObjectA(nullptr, nullptr) : nullptr;
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION rules{};
        // Closing the job's last handle ends its processes, which holds even when the judge itself
        // dies. The memory limit counts the whole job together, not each process.
        rules.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                                 JOB_OBJECT_LIMIT_JOB_MEMORY |
                                                 JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        rules.JobMemoryLimit = limits->memoryBytes;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &rules, sizeof rules);
    }
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    // Started suspended, so that it is in the job before its first instruction; otherwise it could
    // start a process that the job does not hold. With no separate program name, Windows takes it
    // from the line's first word.
    const BOOL made = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                     CREATE_SUSPENDED | (limits ? CREATE_NO_WINDOW : 0),
                                     limits ? environment.data() : nullptr,
                                     limits ? folder.c_str() : nullptr, &startup, &process);
    // The child has its own copies. Left open here, these handles would keep the folder from being
    // removed at the end.
    CloseHandle(in);
    // When errors go with the output this is the same handle, which must be closed only once.
    if (nowhere != out)
        CloseHandle(nowhere);
    CloseHandle(out);
    if (made) {
        outcome.started = true;
        if (job)
            AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        const std::size_t most = limits ? limits->outputBytes : static_cast<std::size_t>(-1);
        for (;;) {
            // For a tool the wait has no end, so it never times out and the code below, which
            // reads `limits`, is not reached.
            const DWORD waited = WaitForSingleObject(process.hProcess, limits ? 10 : INFINITE);
            if (waited != WAIT_TIMEOUT)
                break;
            WIN32_FILE_ATTRIBUTE_DATA written;
            // No pipe carries the output, so the size of its file is looked at about every 10 ms.
            // The size comes in two halves: a high part of 1 and a low part of 0 is 4 GiB.
            if (GetFileAttributesExA(outPath.c_str(), GetFileExInfoStandard, &written) &&
                (static_cast<unsigned long long>(written.nFileSizeHigh) << 32 |
                 written.nFileSizeLow) > most) {
                outcome.outputTooLarge = true;
                break;
            }
            if (since(start) > limits->seconds) {
                outcome.timedOut = true;
                break;
            }
        }
        // Done after a normal exit too; the exit code of a process that has already ended does not
        // change.
        if (job)
            TerminateJobObject(job, 1); // what it started, too
        // Ending a job does not wait for its processes, and the exit code is final only when the
        // process is gone.
        WaitForSingleObject(process.hProcess, INFINITE);
        outcome.seconds = since(start);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        outcome.status = static_cast<int>(code);
        // An exception that ended it shows as its code, 0xC0000005 and the like.
        outcome.crashed = !outcome.timedOut && !outcome.outputTooLarge && code >= 0xC0000000u;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // Read after the end and before removeFolder takes the file away.
        outcome.out = readAtMost(outPath, most);
    }
    // Comes before the folders are removed, since a process still in the job could hold files in
    // them.
    if (job)
        CloseHandle(job);
    removeFolder(io);
    if (limits)
        removeFolder(folder);
    return outcome;
}

} // namespace

Outcome runUntrusted(const std::vector<std::string> &words, const std::string &input,
                     const Limits &limits)
{
    return run(words, input, &limits, false);
}

Outcome runTool(const std::vector<std::string> &words, const std::string &input, bool withErrors)
{
    return run(words, input, nullptr, withErrors);
}

std::string programFolder(const char *)
{
    char path[MAX_PATH];
    // Windows itself knows the running program's path, so the argument is not needed and no PATH
    // is searched.
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string whole(path, length);
    return whole.substr(0, whole.find_last_of("\\/"));
}

std::string referenceName()
{
    return "diagonala.exe";
}

std::string onPath(const std::vector<std::string> &names)
{
    for (const std::string &name : names) {
        char found[MAX_PATH];
        // The ".exe" is added only to a name without an extension. The result is the full path,
        // where the POSIX version returns the bare name.
        if (SearchPathA(nullptr, name.c_str(), ".exe", sizeof found, found, nullptr) > 0)
            return found;
    }
    return "";
}

// The order is the preference: onPath returns the first name it finds.
std::vector<std::string> compilerNames()
{
    return {"g++", "c++", "clang++"};
}

std::vector<std::string> compilerFlags()
{
    return {"-static"};
}

std::string executableName(const std::string &stem)
{
    return stem + ".exe";
}

// The process id keeps two judges running at once apart, the counter the folders of one judge. A
// name left behind by an earlier process moves on to the next number; another error ends the
// search. The counter has no lock, so calls must not overlap.
std::string newTemporaryFolder()
{
    static unsigned made = 0;
    char base[MAX_PATH];
    if (GetTempPathA(sizeof base, base) == 0)
        return "";
    for (int attempt = 0; attempt < 1000; attempt++) {
        // GetTempPathA ends its path with a backslash, so none is added.
        const std::string folder = std::string(base) + "diagonala-judge-" +
                                   std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(++made);
        if (CreateDirectoryA(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return "";
    }
    return "";
}

bool switchOnColour()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode;
    // Fails when standard output is a file or a pipe, which is how a missing console is noticed.
    if (!GetConsoleMode(out, &mode))
        return false;
    // A console that cannot draw escape sequences refuses this mode, and the answer is then false.
    // The other mode bits are kept.
    return SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// A program that crashes ends at once with its exception's code, with no
// error box nor debugger waiting for a person: the mode is inherited.
void preparePlatform()
{
    // Children take the mode over when they are created, so it has to be set before the first run.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}
