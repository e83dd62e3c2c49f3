/*
 * Gives each test a throwaway folder under the system's temporary directory and runs the command
 * line program there as a real child process. The constructor makes a uniquely named folder with
 * "work" inside it. The captured output streams are stored beside "work", so they never show up
 * among the files a test looks at. The file helpers resolve names against path_, while run applies
 * environment_, waits for the program and reads both streams back. On Windows the process and its
 * environment block are set up directly; elsewhere a quoted shell command does the same through
 * env.
 */
#include "cli/cli_harness.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/process.h"
#include "platform/win32_paths.h"
#else
#include <sys/wait.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "support/utf8_path.h"

namespace zendrik::testing {

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Nothing is expanded inside single quotes, but they cannot hold a single quote themselves. Each
// one therefore closes the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}
#endif

// Binary mode keeps "\r\n" as it stands, which tests that split on it need. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

CliWorkFolder::CliWorkFolder() {
    static std::atomic<int> counter{0};
    std::random_device device;
    std::ostringstream name;
    // The process id separates test programs running side by side, the counter separates folders
    // within one program, and the random number guards against a folder left by an earlier process
    // with the same id.
    name << "zendrik-cli-test-" << currentProcessId() << "-" << counter++ << "-" << device();
    const fs::path folder = fs::temp_directory_path() / name.str();
    fs::create_directories(folder / "work");
    path_ = utf8Text(folder / "work");
}

CliWorkFolder::~CliWorkFolder() {
    std::error_code ec;
    // Removes the parent, so the captured streams go as well. With the error code overload a
    // failed removal is ignored instead of throwing out of the destructor.
    fs::remove_all(utf8Path(path_).parent_path(), ec);
}

// Builds the path without touching the disk. The name has to be relative, since joining an
// absolute path would replace the work folder.
std::string CliWorkFolder::file(std::string_view name) const {
    return utf8Text((utf8Path(path_) / utf8Path(name)).make_preferred());
}

std::string CliWorkFolder::write(std::string_view name, std::string_view bytes) const {
    const fs::path target = (utf8Path(path_) / utf8Path(name)).make_preferred();
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return utf8Text(target);
}

std::string CliWorkFolder::read(std::string_view name) const {
    return readFile((utf8Path(path_) / utf8Path(name)).make_preferred());
}

bool CliWorkFolder::exists(std::string_view name) const {
    return fs::exists((utf8Path(path_) / utf8Path(name)).make_preferred());
}

void CliWorkFolder::copyIn(const std::string& source, std::string_view name) const {
    const fs::path target = (utf8Path(path_) / utf8Path(name)).make_preferred();
    // fs::copy does not make missing parents of its target: for "demo/work" the folder "demo" has
    // to exist first.
    fs::create_directories(target.parent_path());
    fs::copy(utf8Path(source), target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

#ifdef _WIN32

namespace {

HANDLE inheritableFile(const fs::path& path, DWORD access, DWORD disposition) {
    // TRUE marks the handle as inheritable; without it the child could not use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    // The lengths are passed because a name is a view into "NAME=value" and ends at the "=", not
    // at a null.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The environment of this process with the run's variables: those set replace the ones of the
// same name (names compared without letter case, as Windows does) and ZENDRIK_LAUNCHER is left
// out unless set. A block of "NAME=value" texts, each ended by a null, then a null.
std::wstring environmentBlock(const std::map<std::string, std::string>& variables) {
    // Inherited entries with these names are skipped. A ZENDRIK_LAUNCHER set by the test still
    // reaches the program, because it is appended from the map afterwards.
    std::vector<std::wstring> dropped = {L"ZENDRIK_LAUNCHER"};
    std::wstring set;
    for (const auto& [name, value] : variables) {
        dropped.push_back(widePath(name));
        set += widePath(name + "=" + value);
        set += L'\0';
    }
    std::wstring block;
    const std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> inherited(
        GetEnvironmentStringsW(), &FreeEnvironmentStringsW);
    for (const wchar_t* entry = inherited.get(); entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // A name may begin with "=" (the current folder of a drive, "=C:=C:\\...").
        const std::wstring_view name = text.substr(0, text.find(L'=', 1));
        bool keep = true;
        for (const std::wstring& other : dropped) keep = keep && !sameName(name, other);
        if (keep) {
            block += text;
            block += L'\0';
        }
    }
    block += set;
    block += L'\0';
    return block;
}

// Runs the program in the folder with the environment, standard input from the null device and
// the output streams into the files; the exit status, or -1 when it could not be started.
int runProgram(const std::vector<std::string>& arguments, const fs::path& folder,
               const std::map<std::string, std::string>& environment, const fs::path& outFile,
               const fs::path& errFile) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = inheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = inheritableFile(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    // Not const, because CreateProcessW may write into the command line buffer it is given.
    std::wstring commandLine = widePath(windowsCommandLine(arguments));
    const std::wstring program = widePath(arguments[0]);
    PROCESS_INFORMATION process{};
    std::wstring block = environmentBlock(environment);
    const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, block.data(), folder.c_str(),
                                        &startup, &process);
    // A started child holds its own inherited copies by now, so this side's handles are closed
    // whether the start worked or not.
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return known ? static_cast<int>(status) : -1;
}

}  // namespace

CliResult CliWorkFolder::run(const std::vector<std::string>& arguments,
                             std::string_view subfolder) const {
    const fs::path outFile = utf8Path(path_).parent_path() / "stdout.txt";
    const fs::path errFile = utf8Path(path_).parent_path() / "stderr.txt";
    const fs::path folder =
        subfolder.empty() ? utf8Path(path_) : utf8Path(path_) / utf8Path(subfolder);
    std::vector<std::string> command = {ZENDRIK_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    CliResult result;
    result.status = runProgram(command, folder, environment_, outFile, errFile);
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

#else

CliResult CliWorkFolder::run(const std::vector<std::string>& arguments,
                             std::string_view subfolder) const {
    const fs::path outFile = fs::path(path_).parent_path() / "stdout.txt";
    const fs::path errFile = fs::path(path_).parent_path() / "stderr.txt";
    const std::string folder =
        subfolder.empty() ? path_ : (fs::path(path_) / std::string(subfolder)).string();
    // The "&&" keeps the program from running in the wrong folder when cd fails. For env the order
    // matters: "-u" comes first, then the NAME=value pairs, then the program and its arguments.
    std::string command = "cd " + shellQuoted(folder) + " && env";
    if (environment_.count("ZENDRIK_LAUNCHER") == 0) command += " -u ZENDRIK_LAUNCHER";
    for (const auto& [name, value] : environment_) command += " " + shellQuoted(name + "=" + value);
    command += " " + shellQuoted(ZENDRIK_CLI_PATH);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command +=
        " </dev/null >" + shellQuoted(outFile.string()) + " 2>" + shellQuoted(errFile.string());
    CliResult result;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be extracted. A
    // shell that did not end normally gives -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

#endif

// Kept for every later run of this folder; setting a name again replaces its value. The test's own
// environment is not changed.
void CliWorkFolder::setEnvironment(const std::string& name, const std::string& value) {
    environment_[name] = value;
}

}  // namespace zendrik::testing
