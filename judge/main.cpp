// diagonala-judge: the exercise's kit for teachers. Writes the exercise's
// tests, answered by the reference (diagonala, beside this program), in the
// formats graders take; or judges students' programs on them, as the
// Romanian judges report it.
//
// Its words are Romanian in plain ASCII, its options English. A wrong
// command line, case file or folder gets one line on standard error and exit
// status 2, and nothing is written.
#include "exercise.h"
#include "formats.h"
#include "judging.h"
#include "process.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Stands alone on standard error when neither a program nor --write is given; --help sends it to
// standard output with `help` after it.
const char usage[] =
    "folosire: diagonala-judge [--cases FISIER] [--compare exact|blanks|verdicts]\n"
    "                          [--time-limit SECUNDE] [--csv FISIER] PROGRAM...\n"
    "          diagonala-judge [--cases FISIER] --write FORMAT DOSAR\n"
    "          diagonala-judge --help | --version\n";

// Opens with a blank line because it is printed straight after `usage`. The defaults it names,
// exact and 2 seconds, are set in Command, so the two must change together.
const char help[] =
    "\n"
    "Judeca programe ale elevilor pe testele exercitiului, comparand iesirea\n"
    "lor cu cea a lui diagonala, sau scrie testele in formatele graderelor.\n"
    "\n"
    "  PROGRAM...             un executabil, sau o sursa C sau C++ (.c, .cpp,\n"
    "                         .cc, .cxx) compilata intai cu $CXX, c++, g++ sau\n"
    "                         clang++, cu -O2\n"
    "  --cases FISIER         testele din FISIER, cate unul pe linie, ca numerele\n"
    "                         date printr-un pipe; # incepe un comentariu\n"
    "  --compare MOD          exact (implicit): octet cu octet; blanks: fara\n"
    "                         spatiile de la sfarsitul liniilor si liniile goale de\n"
    "                         la sfarsit; verdicts: doar cele doua mesaje finale\n"
    "  --time-limit SECUNDE   timpul unui test, 2 implicit\n"
    "  --csv FISIER           tabelul clasei, ca CSV\n"
    "  --write FORMAT DOSAR   scrie testele in DOSAR, nou sau gol; FORMAT este\n"
    "                         folder, vpl, coderunner, kattis sau all\n"
    "  --help                 acest ajutor\n"
    "  --version              versiunea\n"
    "\n"
    "Cod de iesire: 0 cand fiecare program a trecut fiecare test, 1 cand unul a\n"
    "picat un test sau nu s-a compilat, 2 cand linia de comanda, fisierul de\n"
    "teste sau dosarul nu sunt bune.\n";

// std::exit does not unwind the callers' locals, so whatever must be cleaned up has to be cleaned
// up before the call, as `undo` in writeFolder does.
[[noreturn]] void refuse(const std::string &why)
{
    std::cerr << "diagonala-judge: " << why << "\n";
    std::exit(2);
}

// A non-empty `format` selects writing and `folder` comes with it; an empty one selects judging
// `programs`. Empty `cases` means the built-in tests, empty `csv` no CSV file.
struct Command {
    std::string cases, compare = "exact", csv, format, folder;
    double seconds = 2;
    std::vector<std::string> programs;
};

// Words are handled from left to right: a repeated option keeps its last value, and --help or
// --version ends the run as soon as it is reached, so a mistake before it is still refused.
Command readCommandLine(int argc, char *argv[])
{
    Command command;
    // Moves the caller's index onto the value, so that the loop's own i++ then steps past it. The
    // value is taken as it stands, even when it begins with '-'.
    auto value = [&](int &i) -> std::string {
        if (i + 1 >= argc)
            refuse(std::string("lipseste valoarea optiunii ") + argv[i]);
        return argv[++i];
    };
    for (int i = 1; i < argc; i++) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::cout << usage << help;
            std::exit(0);
        } else if (word == "--version") {
            std::cout << "diagonala-judge " DIAGONALA_VERSION "\n";
            std::exit(0);
        } else if (word == "--cases") {
            command.cases = value(i);
        } else if (word == "--compare") {
            command.compare = value(i);
            // Checked here because main treats whatever is neither blanks nor verdicts as exact.
            if (command.compare != "exact" && command.compare != "blanks" &&
                command.compare != "verdicts")
                refuse("comparatie necunoscuta: " + command.compare +
                       " (exact, blanks sau verdicts)");
        } else if (word == "--time-limit") {
            const std::string text = value(i);
            char *end = nullptr;
            command.seconds = std::strtod(text.c_str(), &end);
            // "2s" leaves `end` at the 's' and is refused. The range is written as a negated
            // condition so that "nan", for which both comparisons are false, is refused along with
            // 0 and "inf".
            if (text.empty() || *end || !(command.seconds > 0 && command.seconds <= 3600))
                refuse("timp necunoscut: " + text + " (secunde, intre 0 si 3600)");
        } else if (word == "--csv") {
            command.csv = value(i);
        } else if (word == "--write") {
            command.format = value(i);
            // --write takes two words, and the order of these two calls is what makes the first
            // one FORMAT and the second DOSAR.
            command.folder = value(i);
        } else if (word.size() > 1 && word[0] == '-' && word != "--") {
            refuse("optiune necunoscuta: " + word + " (diagonala-judge --help le arata)");
        } else {
            // After "--" the remaining words are programs, even those that begin with '-'. The
            // inner loop moves the shared index to argc, which ends the outer loop too.
            if (word == "--")
                for (i++; i < argc; i++)
                    command.programs.push_back(argv[i]);
            else
                command.programs.push_back(word);
        }
    }
    // Left until the whole line is read, since a program may stand before or after --write.
    if (!command.format.empty() && !command.programs.empty())
        refuse("--write nu judeca programe: " + command.programs[0]);
    if (command.format.empty() && command.programs.empty()) {
        std::cerr << usage;
        std::exit(2);
    }
    return command;
}

std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // An empty file gives the stream nothing to insert, which marks `text` as failed though
    // nothing went wrong. The second look at `file` itself lets such a file through as an empty
    // string.
    if (!file || !(text << file.rdbuf()))
        if (!file || file.bad())
            refuse("nu pot citi " + path);
    return text.str();
}

// The expected outputs are not settled here: answerByReference replaces them before the tests are
// used.
std::vector<Test> chosenTests(const Command &command)
{
    if (command.cases.empty())
        return builtInTests();
    std::string error;
    std::vector<Test> tests = testsOfFile(readFile(command.cases), error);
    if (!error.empty())
        refuse(command.cases + ": " + error);
    return tests;
}

// Each test's expected output: what the reference writes for its input
// through a pipe. Written for a grader, its lines end as on the graders'
// systems, with LF, also where the reference writes CR LF (Windows); judged
// here, they are compared as the reference wrote them.
void answerByReference(std::vector<Test> &tests, const std::string &reference, bool forGrader)
{
    for (Test &test : tests) {
        const Outcome answered = runTool({reference}, test.input, false);
        // The reference exits with 1 on input it refuses, such as an order of 11, so a case like
        // that stops the run here instead of giving programs an empty answer to match.
        if (!answered.started || answered.crashed || answered.status != 0)
            refuse("diagonala nu a raspuns la testul " + test.name + " (" + reference + ")");
        test.expected.clear();
        // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc". At the last
        // byte the comparison sees one character, so a CR that ends the output stays.
        for (std::size_t at = 0; at < answered.out.size(); at++)
            if (!(forGrader && answered.out.compare(at, 2, "\r\n") == 0))
                test.expected += answered.out[at];
    }
}

// Writes every file into a folder beside `folder`, then gives it that name:
// a folder is there whole, or not at all.
void writeFolder(const std::string &folder, const Files &files)
{
    // Made absolute so that a bare name such as "teste" has a parent, the current folder, to check
    // and to hold the draft.
    const fs::path target = fs::absolute(folder);
    std::error_code error;
    if (fs::exists(target, error)) {
        if (!fs::is_directory(target, error))
            refuse(folder + " exista si nu este un dosar");
        if (!fs::is_empty(target, error))
            refuse(folder + " nu este gol: nu scriu peste fisierele din el");
    }
    // Only the last folder of the path is created: for "a/b", "a" must already be there.
    const fs::path parent = target.parent_path();
    if (!fs::is_directory(parent, error))
        refuse("nu exista dosarul " + parent.string() + ", in care ar sta " + folder);
    // A name of its own beside it, never one that holds a teacher's files.
    fs::path draft;
    // For "teste" the first try is ".teste.partial-1". create_directory returns false without an
    // error when that folder exists, and the next number is tried. Sharing the target's parent
    // lets the final rename move a name, not copy files.
    for (int attempt = 1; draft.empty() && attempt < 1000; attempt++) {
        // Appended a piece at a time: g++ 12 warns, wrongly, of "." + string.
        std::string hidden = ".";
        hidden += target.filename().string();
        hidden += ".partial-";
        hidden += std::to_string(attempt);
        const fs::path name = parent / hidden;
        if (fs::create_directory(name, error))
            draft = name;
        else if (error)
            refuse("nu pot scrie in " + parent.string() + ": " + error.message());
    }
    if (draft.empty())
        refuse("nu pot scrie in " + parent.string());
    // The draft goes first, because refuse does not return.
    auto undo = [&](const std::string &why) {
        std::error_code ignored;
        fs::remove_all(draft, ignored);
        refuse(why);
    };
    for (const auto &[path, bytes] : files) {
        const fs::path file = draft / path;
        // A failure here is not looked at, since opening the file below then fails and is
        // reported.
        fs::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::binary);
        // The explicit flush brings out a late failure, such as a full disk, which the destructor
        // would swallow. The message names the final path, not the draft's.
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
            !out.flush())
            undo("nu pot scrie " + (target / path).string());
    }
    // Windows does not rename a folder onto an existing one. fs::remove takes only an empty
    // folder, so files that appeared since the check are not deleted.
    if (fs::exists(target, error))
        fs::remove(target, error); // empty, as checked
    fs::rename(draft, target, error);
    if (error)
        undo("nu pot numi dosarul " + folder + ": " + error.message());
}

} // namespace

int main(int argc, char *argv[])
{
    preparePlatform();
    const Command command = readCommandLine(argc, argv);
    std::vector<Test> tests = chosenTests(command);
    Files files;
    if (!command.format.empty()) {
        // This first call only checks the format's name, before the reference is run on the tests:
        // an empty result means the name is unknown.
        files = writeFormat(command.format, tests);
        if (files.empty())
            refuse("format necunoscut: " + command.format +
                   " (folder, vpl, coderunner, kattis sau all)");
    }
    const std::string reference = programFolder(argv[0]) + "/" + referenceName();
    if (!fs::exists(reference))
        refuse("nu gasesc diagonala langa diagonala-judge: " + reference);
    // Must come before both uses of the tests below, since it fills in the outputs they are
    // written or judged with.
    answerByReference(tests, reference, !command.format.empty());

    if (!command.format.empty()) {
        // Written anew, now that the tests hold their answers; `files` from the check above was
        // made without them.
        writeFolder(command.folder, writeFormat(command.format, tests));
        return 0;
    }

    // Each run needs a folder of its own: without room for one, nothing can
    // be judged.
    const std::string trial = newTemporaryFolder();
    // Inside a run, the lack of a folder gives the same result as a program that could not be
    // started, so it is told apart here, once, before the first program.
    if (trial.empty())
        refuse("nu pot face un dosar temporar pentru rulari");
    fs::remove(trial);

    Judging judging;
    judging.tests = tests;
    judging.comparison = command.compare == "blanks"     ? Comparison::blanks
                         : command.compare == "verdicts" ? Comparison::verdicts
                                                         : Comparison::exact;
    judging.limits.seconds = command.seconds;
    const char *noColour = std::getenv("NO_COLOR");
    const char *term = std::getenv("TERM");
    // An empty NO_COLOR counts as unset, and a missing TERM does not forbid colour.
    judging.colour =
        switchOnColour() && !(noColour && *noColour) && !(term && std::strcmp(term, "dumb") == 0);
    std::vector<Judged> all;
    for (const std::string &program : command.programs) {
        all.push_back(judge(program, judging));
        std::cout.flush();
    }
    if (all.size() > 1)
        std::cout << classTable(all);
    // Unlike the table above, the CSV is written for a single program too.
    if (!command.csv.empty()) {
        std::ofstream csv(command.csv, std::ios::binary);
        const std::string text = classCsv(all);
        if (!csv || !csv.write(text.data(), static_cast<std::streamsize>(text.size())) ||
            !csv.flush())
            refuse("nu pot scrie " + command.csv);
    }
    std::cout.flush();
    // A stream keeps its failed state, so this one check covers the earlier writes as well.
    if (!std::cout)
        refuse("nu pot scrie iesirea");
    // The exit status rests on firstFailed alone: whatever is to count as a failure must leave it
    // non-empty.
    for (const Judged &judged : all)
        if (!judged.firstFailed.empty())
            return 1;
    return 0;
}
